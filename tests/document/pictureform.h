// A saved form with one picture named "Logo" showing a raster image, for tests of saving
// that must carry images along.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "document/fdocument.h"
#include "document/imagelist.h"
#include "formbuilder.h"

inline void WritePictureForm(const std::string& path, uint32_t id)
{
    FDOCUMENT doc;
    ASSERT_TRUE(doc.GetImageList().AddNew(sampleforms::PlaceholderLogo(id)));
    sampleforms::FORMBUILDER b(doc.GetMainObjects(), 1);
    ASSERT_TRUE(b.Picture(RECT{100, 100, 1500, 1500}, sampleforms::Frame{}, doc.GetImageList(), id, "Logo"));
    ASSERT_TRUE(doc.SaveFormStorage(path));
}
