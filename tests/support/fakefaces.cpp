/*
 * Replaces the process-wide face sources with fakes and looks faces up in the table built from
 * them. The sources are set before each table reset, since the rebuild reads them; the fakes must
 * therefore stay alive until the destructor has detached them.
 */
#include "support/fakefaces.h"

#include <gtest/gtest.h>

#include "text/fonttable.h"

namespace faces {

FakeFaces::FakeFaces(std::vector<FaceInfo> screenFaces, std::vector<FaceInfo> printerFaces)
    : screen(std::move(screenFaces)), printer(std::move(printerFaces))
{
    SetScreenFaces(&screen);
    SetPrinterFaces(&printer);
    ResetSystemFontTable();
}

FakeFaces::~FakeFaces()
{
    SetScreenFaces(nullptr);
    SetPrinterFaces(nullptr);
    ResetSystemFontTable();  // the real screen again, for whoever comes next
}

}  // namespace faces

int16_t SystemFaceIndex(const std::string& face)
{
    const FONTTABLE& table = SystemFontTable();
    // The match is exact, case included, unlike FakeFaceSource::FindFamily; the first of equal
    // names wins.
    for (int16_t i = 0; i < table.GetSize(); ++i)
        if (table.GetEntry(i)->Face() == face)
            return i;
    return -1;
}

FCHARFMT SystemFormat(const std::string& face, uint16_t size)
{
    const int16_t index = SystemFaceIndex(face);
    if (index < 0)
        ADD_FAILURE() << face << " is not in the system table";
    FCHARFMT f;
    f.face = uint16_t(index < 0 ? 0 : index);
    f.size = size;
    return f;
}
