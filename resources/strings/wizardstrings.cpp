// The wizard's string table. Its ids overlap the engine's; the texts are the wizard's own.
#include "app/model/wizardstrings.h"

namespace {

constexpr StringEntry kWizardStrings[] = {
    // The user's details: names of the items, and the prefix of their tags.
    MakeStringEntry(102, "Address"),
    MakeStringEntry(104, "Tel"),
    MakeStringEntry(105, "Fax"),
    MakeStringEntry(106, "EMail"),
    MakeStringEntry(107, "@"),
    MakeStringEntry(108, "Logo"),
    MakeStringEntry(109, "Name"),
    // Styles and their file patterns.
    MakeStringEntry(110, "Classic"),
    MakeStringEntry(111, "Jazzy"),
    MakeStringEntry(112, "Professional"),
    MakeStringEntry(113, "Stark"),
    MakeStringEntry(114, "All Styles"),
    MakeStringEntry(116, "*.*"),
    MakeStringEntry(117, "*.cla"),
    MakeStringEntry(118, "*.jaz"),
    MakeStringEntry(119, "*.pro"),
    MakeStringEntry(120, "*.stk"),
    MakeStringEntry(122, "FormsLib"),
    MakeStringEntry(124, "This destination name is already in the selected list"),
    MakeStringEntry(125, "Step 1 - Enter your details"),
    MakeStringEntry(126, "Step 2 - Select your required forms"),
    MakeStringEntry(127, "Step 3 - Enter the destination directory"),
    MakeStringEntry(128, "The Pelmo Utiliy will create"),
    MakeStringEntry(129, "forms in the directory"),
    MakeStringEntry(130, ".qvm"),
    MakeStringEntry(131, "The merge operation was successful"),
    MakeStringEntry(132, "This directory name is invalid"),
    MakeStringEntry(133, "This filename is invalid"),
    MakeStringEntry(134, "Failed to create the directory.  Make sure that there is only one level of new "
                         "directory creation from any existing directory"),
    MakeStringEntry(135, "This file exists.  Do you wish to overwrite it?"),
    MakeStringEntry(333, "There are no library forms available to customize.\nPelmo Utility will now exit."),
    // Category directories of the forms library, and the names shown for them.
    MakeStringEntry(2011, "Accounts"),
    MakeStringEntry(2012, "Planning"),
    MakeStringEntry(2013, "Office"),
    MakeStringEntry(2014, "Personel"),
    MakeStringEntry(2015, "Sales"),
    MakeStringEntry(2016, "Quality"),
    MakeStringEntry(2017, "Comp"),
    MakeStringEntry(2021, "Accounting"),
    MakeStringEntry(2022, "Planning"),
    MakeStringEntry(2023, "Office"),
    MakeStringEntry(2024, "Personnel"),
    MakeStringEntry(2025, "Sales"),
    MakeStringEntry(2026, "Quality"),
    MakeStringEntry(2027, "COMPETITION"),
    // The closing message of a merge that did not write every form as asked.
    MakeStringEntry(3000, "The merge was stopped."),
    MakeStringEntry(3001, "%i of %i forms were written."),
    MakeStringEntry(3002, "These forms could not be written:"),
    MakeStringEntry(3003, "These forms kept the library logo, as your logo file could not be read:"),
    MakeStringEntry(3004, "A directory of this name is in the way."),
    MakeStringEntry(3005, "The library form could not be read."),
    MakeStringEntry(3006, "The form could not be saved."),
    // Library forms and logo files that cannot be used.
    MakeStringEntry(3100, "from the library form %s"),
    MakeStringEntry(3101, "This form cannot be opened"),
    MakeStringEntry(3102, "This form cannot be used:"),
    MakeStringEntry(3103, "This picture file cannot be used as your logo."),
};

}  // namespace

const StringTable& WizardStrings()
{
    static const StringTable table(kWizardStrings);
    return table;
}
