// The fill view's spelling commands: a spell check of the active field or of all fields, and
// the word lookup for the word at the caret of the active field's editor.
#pragma once

class FFIELD;
class FFILLVIEW;

void RunSpellCheck(FFILLVIEW* view, FFIELD* active, bool allFields);
void RunWordLookup(FFILLVIEW* view, FFIELD* active);
