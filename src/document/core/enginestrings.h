// String ids of the engine's own table that more than one module uses.
#pragma once

namespace ids {
constexpr unsigned FormHeader = 103;          // the header text of a form's Contents stream
constexpr unsigned BadHeader = 136;           // not a form file
constexpr unsigned NoDocumentGroup = 198;     // Contents holds no document group; counter unreadable
constexpr unsigned ReadFailed = 199;          // "... " followed by the code in decimal
constexpr unsigned OutOfMemory = 201;
constexpr unsigned ImageNotWritten = 206;
constexpr unsigned NoDatabaseLink = 554;      // name of the no-database link
constexpr unsigned NoImagesStorage = 579;
constexpr unsigned PictureImageMissing = 580;
constexpr unsigned DamagedRecord = 1101;      // a record is shorter than its fields, or nests too deep
constexpr unsigned ValueTooLong = 1102;       // a value does not fit in its record
constexpr unsigned EmbeddedItemsUnsupported = 1103;
constexpr unsigned NameTooLong = 1104;       // a name longer than its record can hold
constexpr unsigned OpenFailed = 1110;        // "Failed to open document."
constexpr unsigned SaveFailed = 1111;        // "Failed to save document."
constexpr unsigned CopyImagesFailed = 1112;  // "Failed to copy images to new document."
constexpr unsigned CounterStreamFailed = 1113;
constexpr unsigned CounterSaveFailed = 1114;
constexpr unsigned FaceTimesNewRoman = 325;
constexpr unsigned FaceArial = 322;
constexpr unsigned FaceCourierNew = 323;
constexpr unsigned FaceModern = 324;
constexpr unsigned FaceRoman = 326;
constexpr unsigned FaceScript = 327;
}  // namespace ids
