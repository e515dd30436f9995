// The engine's string table.
#include "platform/strings/stringtable.h"

namespace {

// Holds the engine's texts as a constant array of id and text pairs, and hands them out through
// one shared StringTable that is built from the array on first use. A caller gets that table from
// EngineStrings and looks a text up by its number. The ids rise through the array without repeats
// but with gaps, so a new text needs an unused number, while an existing number has to stay with
// its text. Some of these numbers also occur in the wizard's table with other texts: 117 is a
// message about names here and a file pattern there, so an id means something only together with
// its table.
constexpr StringEntry kEngineStrings[] = {
    // The header of a form's Contents stream: 77 bytes, the last the end-of-file mark.
    MakeStringEntry(103, "ZEPHRIX-01\r\n\r\nThis is a Halvorne Forms Form file.\r\nDo not interfere with it!\x1A"),
    MakeStringEntry(117, "A name may hold only letters, digits and the underscore."),
    MakeStringEntry(118, "A name must begin with a letter."),
    MakeStringEntry(121, "Text"),
    MakeStringEntry(123, "Another object already has this name."),
    MakeStringEntry(131, "Field"),
    MakeStringEntry(132, "A name cannot be empty."),
    MakeStringEntry(133, "The name holds characters that are not allowed."),
    MakeStringEntry(134, "The name has the form of a default name."),
    MakeStringEntry(136, "This file is not a form file, or it is damaged."),
    MakeStringEntry(198, "The form file has no document data."),
    MakeStringEntry(199, "The form could not be read. Error code: "),
    MakeStringEntry(201, "There is not enough memory to read the form."),
    MakeStringEntry(203, "The file is not a placeable metafile."),
    MakeStringEntry(204, "The metafile could not be opened."),
    MakeStringEntry(205, "The metafile is too short."),
    MakeStringEntry(206, "An image of the form could not be saved."),
    // Paper sizes, one per row of the paper table.
    MakeStringEntry(211, "Letter 8 1/2 x 11 in"),
    MakeStringEntry(212, "Legal 8 1/2 x 14 in"),
    MakeStringEntry(213, "Executive 7 1/4 x 10 1/2 in"),
    MakeStringEntry(214, "A4 210 x 297 mm"),
    MakeStringEntry(215, "Envelope #10 4 1/8 x 9 1/2 in"),
    MakeStringEntry(216, "Envelope DL 110 x 220 mm"),
    MakeStringEntry(217, "Envelope C5 162 x 229 mm"),
    MakeStringEntry(218, "Envelope Monarch 3 7/8 x 7 1/2 in"),
    MakeStringEntry(219, "User-defined size"),
    MakeStringEntry(322, "Arial"),
    MakeStringEntry(323, "Courier New"),
    MakeStringEntry(324, "Modern"),
    MakeStringEntry(325, "Times New Roman"),
    MakeStringEntry(326, "Roman"),
    MakeStringEntry(327, "Script"),
    MakeStringEntry(329, "The picture's size is out of range."),
    MakeStringEntry(330, "The file is not a GIF file that can be read."),
    // The image file dialog's filter, one text in two parts, in the file dialogs' filter form.
    MakeStringEntry(331, "All graphics files (*.bif *.bmp *.gif *.jpg *.pcx *.tga *.tif *.wmf);;"
                         "Binary image files (*.bif);;Bitmaps (*.bmp);;GIF Files (*.gif);;"),
    MakeStringEntry(332, "JPEG files (*.jpg);;PCX File (*.pcx);;TGA Files (*.tga);;TIFF files (*.tif);;"
                         "MetaFiles (*.wmf);;All Files (*)"),
    MakeStringEntry(333, "There is not enough memory to load the picture."),
    MakeStringEntry(334, "The picture's number of bits per pixel is not supported."),
    MakeStringEntry(335, "The file is not a Windows bitmap that can be read."),
    MakeStringEntry(336, "The picture file could not be opened."),
    MakeStringEntry(337, "The picture's compression scheme is not supported."),
    MakeStringEntry(338, "The picture file is incomplete or damaged."),
    MakeStringEntry(339, "The file is not a PCX file that can be read."),
    MakeStringEntry(340, "The file is not a TGA file that can be read."),
    MakeStringEntry(341, "The file is not a JPEG file that can be read."),
    MakeStringEntry(343, "The file is not a TIFF file that can be read."),
    MakeStringEntry(554, "No Database"),
    MakeStringEntry(569, "The picture cannot be shown."),
    MakeStringEntry(570, "Do you want to delete this image?"),
    MakeStringEntry(579, "The form's image storage could not be opened."),
    MakeStringEntry(580, "A picture of the form refers to an image that is missing."),
    MakeStringEntry(581, "System field"),
    MakeStringEntry(600, "An image could not be read from the form."),
    MakeStringEntry(601, "[Picture cannot be shown]"),
    MakeStringEntry(1101, "The form file is damaged: a record does not hold what its kind needs."),
    MakeStringEntry(1102, "A text is too long to be stored in the form."),
    MakeStringEntry(1103, "The form holds embedded objects, which cannot be read here."),
    MakeStringEntry(1104, "The name is too long: a name may have at most 509 characters."),
    // The class library's own messages.
    MakeStringEntry(1110, "Failed to open document."),
    MakeStringEntry(1111, "Failed to save document."),
    MakeStringEntry(1112, "Failed to copy images to new document."),
    MakeStringEntry(1113, "Failed to open counter stream"),
    MakeStringEntry(1114, "Failed to Save AutoIncrement Counter"),
    MakeStringEntry(1115, "No help is installed for Pelmo Utility."),
};

}  // namespace

// Gives access to the table by reference, so every caller shares one object and none owns or frees
// it. The array itself has internal linkage, which makes this function the only way to reach it by
// name from other source files. Some texts are pieces to be joined: 331 ends with the separator
// ";;" so that 332 can follow it directly, and 199 ends with a space before the error code. Keep
// those endings when rewording.
const StringTable& EngineStrings()
{
    // A function-local static is constructed when control first reaches it, and the language makes
    // that safe even if several threads arrive together. Code that runs during another file's
    // static initialization can therefore call this function and still get a finished table. The
    // array has static storage, so it exists for as long as the table does.
    static const StringTable table(kEngineStrings);
    return table;
}
