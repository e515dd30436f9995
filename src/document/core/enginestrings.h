// String ids of the engine's own table that more than one module uses.
#pragma once

namespace ids {
constexpr unsigned FormHeader = 103;          // the header text of a form's Contents stream
constexpr unsigned BadHeader = 136;           // not a form file
constexpr unsigned NoDocumentGroup = 198;     // Contents holds no document group; counter unreadable
constexpr unsigned ReadFailed = 199;          // "... " followed by the code in decimal
constexpr unsigned OutOfMemory = 201;
constexpr unsigned ImageNotWritten = 206;
// Database connections.
constexpr unsigned DataSourceUnusable = 367;   // connect or column mapping failed
constexpr unsigned TableOfOtherForm = 368;     // the fields cannot be mapped to another form's table
constexpr unsigned NoColumnLeft = 369;
constexpr unsigned NoUsableColumn = 370;
constexpr unsigned FilterMatchesNothing = 371;  // the filter is dropped and all records shown
constexpr unsigned NoFurtherMatch = 372;
constexpr unsigned FieldHasNoColumn = 373;
constexpr unsigned NoRecordMatches = 374;
constexpr unsigned KeepRecordChanges = 412;    // Yes, No, Cancel
constexpr unsigned QueryNoStatement = 555;     // 555 to 557: the failing open step, then 558
constexpr unsigned QueryNotRun = 556;
constexpr unsigned QueryNotBound = 557;
constexpr unsigned QueryFallBack = 558;
constexpr unsigned DeleteRecordAsk = 559;      // Yes, No
constexpr unsigned TableEmptyCaption = 573;
constexpr unsigned ReadOnlyCaption = 574;
constexpr unsigned DriverVersionTooLow = 378;  // the driver's ODBC version is below 2.0
constexpr unsigned DriverApiTooLow = 379;      // the driver's API conformance is below level 1
constexpr unsigned ChooseSourcePrompt = 3340;  // "%1": the unknown source; offers others or a file
constexpr unsigned ChooseSourceTitle = 3341;
constexpr unsigned ChooseSourceFileTitle = 3342;  // the file dialog's title
// Applications whose embedded objects keep their aspect: 49 names from 494.
constexpr unsigned FirstKeepAspectApp = 494;
constexpr unsigned KeepAspectAppCount = 49;
constexpr unsigned NoDatabaseLink = 554;      // name of the no-database link
constexpr unsigned OdbcNoDiagnostic = 1170;   // a call failed and the driver said nothing
constexpr unsigned ConnectHelpOffer = 32936;  // the connect failed: open help? (also its help context)
constexpr unsigned TooManyTableFields = 32937;  // more database fields than the form's table takes
constexpr unsigned ColumnNameRefused = 32938;   // a field's column name the database cannot take
constexpr unsigned NoImagesStorage = 579;
constexpr unsigned PictureImageMissing = 580;
constexpr unsigned DamagedRecord = 1101;      // a record is shorter than its fields, or nests too deep
constexpr unsigned ValueTooLong = 1102;       // a value does not fit in its record
constexpr unsigned NameTooLong = 1104;       // a name longer than its record can hold
constexpr unsigned OleCannotOpen = 1105;     // "%1" for the object's user type
constexpr unsigned OpenFailed = 1110;        // "Failed to open document."
constexpr unsigned SaveFailed = 1111;        // "Failed to save document."
constexpr unsigned CopyImagesFailed = 1112;  // "Failed to copy images to new document."
constexpr unsigned CounterStreamFailed = 1113;
constexpr unsigned CounterSaveFailed = 1114;
// Fill data.
constexpr unsigned FillSubjectPrefix = 420;   // the subject of a filled form sent by mail
constexpr unsigned FillDataEndKey = 421;      // the end key of fill data keyed by name
constexpr unsigned FillStreamFailed = 572;    // "DataStream" can be neither opened nor created
constexpr unsigned FillDataDamaged = 1151;    // the form's fill data could not be read at open
constexpr unsigned SaveAsTitle = 61441;      // "Save As", the save prompt's title
constexpr unsigned InvalidFileName = 61696;  // "Invalid filename."
constexpr unsigned AskToSave = 61699;        // "Save changes to %1?"
constexpr unsigned FaceTimesNewRoman = 325;
constexpr unsigned FaceArial = 322;
constexpr unsigned FaceCourierNew = 323;
constexpr unsigned FaceModern = 324;
constexpr unsigned FaceRoman = 326;
constexpr unsigned FaceScript = 327;
// Fields and their data types.
constexpr unsigned SampleText = 121;           // the value a text field is reset to
constexpr unsigned NameTaken = 123;            // another field already has the name
constexpr unsigned FieldPrefix = 131;          // default field names: the prefix and a number
constexpr unsigned DefaultRefused = 194;       // a field refused its default
constexpr unsigned TextTooLong = 280;          // longer than the bound column
// Tables.
constexpr unsigned TablePrefix = 195;          // default table names: the prefix and a number
constexpr unsigned ColumnPrefix = 287;         // default column names: the prefix and the letters
constexpr unsigned TableNameTaken = 292;
constexpr unsigned BadRange = 381;             // a between-rule without both limits, or reversed
constexpr unsigned RequiredEmpty = 392;
constexpr unsigned RuleText = 393;             // first parts of a rule's message, by type
constexpr unsigned RuleDate = 394;
constexpr unsigned RuleNumber = 395;
constexpr unsigned RuleNot = 396;
constexpr unsigned RuleBe = 397;
constexpr unsigned RuleAnd = 398;              // between the limits of a between-rule
constexpr unsigned ValueInvalid = 400;         // drawn in place of a value made invalid
constexpr unsigned ValueMissing = 401;         // the formula library's "no value"
// Typed numbers; 409 and 410 hold "%1" for the column's limit, 411 for the decimals it keeps.
constexpr unsigned NumberTooManyDecimals = 403;
constexpr unsigned NumberBadCharacter = 404;
constexpr unsigned NumberTwoPoints = 405;
constexpr unsigned NumberTooLong = 406;
constexpr unsigned NumberNoPercent = 407;
constexpr unsigned NumberNotWhole = 408;
constexpr unsigned NumberTooSmall = 409;
constexpr unsigned NumberTooLarge = 410;
constexpr unsigned NumberTooManyPlaces = 411;
constexpr unsigned PictureQuote = 147;         // opens and closes literal text in number pictures
constexpr unsigned SysFaxNumber = 399;         // names of the system fields
constexpr unsigned SysMailAddress = 413;
constexpr unsigned SysSubject = 414;
constexpr unsigned SysFaxRecipient = 474;
constexpr unsigned SysMailRecipient = 475;
constexpr unsigned SystemFieldName = 581;      // what a system field is called as a column
constexpr unsigned ListAdd = 440;              // the value list page's Add button, and while adding
constexpr unsigned ListEndAdd = 441;
constexpr unsigned ListValuesInvalid = 599;
// Barcode data the barcode library refused: 233 is followed by the position in "%d." form.
constexpr unsigned BarcodeBadCharacter = 233;
constexpr unsigned BarcodeBadLength = 234;
constexpr unsigned BarcodeRefused = 1140;      // any other refusal
constexpr unsigned NoPicture = 568;            // an image field whose picture is missing
constexpr unsigned PictureUnreadable = 569;
constexpr unsigned AskDeleteImage = 570;       // before an image field's picture is deleted
constexpr unsigned CopyImageFailed = 571;      // an image field's picture could not be copied
// Dates.
constexpr unsigned DateUnreadable = 197;       // typed text that is not a date
constexpr unsigned DateInvalid = 402;          // drawn in place of a date made invalid
constexpr unsigned MonthNames[12] = {210, 243, 244, 245, 246, 247, 261, 249, 250, 251, 252, 253};
constexpr unsigned MonthShortNames[12] = {262, 263, 264, 265, 246, 266, 267, 279, 268, 269, 270, 271};
constexpr unsigned DayNames[7] = {254, 255, 256, 257, 258, 259, 260};  // Sunday first
constexpr unsigned DayShortNames[7] = {278, 272, 273, 274, 275, 276, 277};
// Phrases: the modifier names of a hotkey line, the dialogs' messages.
constexpr unsigned KeyAlt = 313;
constexpr unsigned KeyCtrl = 314;
constexpr unsigned KeyShift = 315;
constexpr unsigned PhraseAskDelete = 316;
constexpr unsigned PhraseNameEmpty = 317;
constexpr unsigned PhraseTextEmpty = 318;
constexpr unsigned PhraseNameTaken = 319;
constexpr unsigned PhraseHotkeyTaken = 320;
constexpr unsigned PhraseFileUnavailable = 321;  // the phrase file can be neither opened nor made
constexpr unsigned PhraseFileDamaged = 1160;     // read in part: shown, and nothing is saved
constexpr unsigned PhraseHotkeyModifier = 32791; // a hotkey character needs Ctrl or Alt
// Spelling: 350 to 361 say what the spelling engine's codes mean.
constexpr unsigned SpellEngineFailed = 350;
constexpr unsigned SpellLexiconMissing = 351;
constexpr unsigned SpellLexiconUnreadable = 352;
constexpr unsigned SpellLexiconDamaged = 353;
constexpr unsigned SpellLexiconUnwritable = 354;
constexpr unsigned SpellLexiconNotCreated = 355;
constexpr unsigned SpellNoContext = 356;
constexpr unsigned SpellLexiconNotOpen = 357;
constexpr unsigned SpellNoDictionary = 358;
constexpr unsigned SpellTooManyLexicons = 359;
constexpr unsigned SpellWordNotAdded = 360;
constexpr unsigned SpellWordTooLong = 361;
constexpr unsigned LookupNotFound = 362;       // the word lookup's status texts
constexpr unsigned LookupAlternatives = 363;
constexpr unsigned LookupNoAlternatives = 364;
constexpr unsigned SpellDoneBefore = 365;      // the finishing message: 365, the count, 366
constexpr unsigned SpellDoneAfter = 366;
constexpr unsigned SpellCheckBusy = 597;       // another spell check holds the marker
constexpr unsigned SpellMarkerFailed = 1161;   // the marker file cannot be made or opened
// Tips.
constexpr unsigned TipStorageReadOnly = 3300;
constexpr unsigned TipNotSaved = 3301;
constexpr unsigned TipStripBack = 3302;  // the labels of the tip window's strips
constexpr unsigned TipStripNext = 3303;
constexpr unsigned TipStripClose = 3304;
// Saving records.
constexpr unsigned RecordGone = 3380;        // the shown record's row is no longer in the table
constexpr unsigned RecordNotWritten = 3381;  // a write that changed no row or more than one
}  // namespace ids
