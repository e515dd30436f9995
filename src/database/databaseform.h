// What the database control reaches of the form it fills: the fill document implements it,
// so that the control needs no document class.
#pragma once

#include <string>

class DATABASEFORM {
public:
    // No field counts as changed any more; the fill view shows the values anew.
    virtual void ResetFieldChangeFlags() = 0;
    // Every field of the form redraws.
    virtual void RedrawAllFields() = 0;
    // The windows that show the form take input, or not while the query opens.
    virtual void EnableViews(bool enable) = 0;
    // Where the values of image fields live: "NoAccess" the form's own "ImageFieldStorage",
    // another text the file of that name, empty none.
    virtual void SetImageFieldStorage(const std::string& source) = 0;

protected:
    ~DATABASEFORM() = default;
};
