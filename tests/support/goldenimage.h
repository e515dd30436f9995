// Golden images for pixel tests: an image drawn by a test is compared with its file under
// tests/golden/, with a small tolerance per pixel and a handful of pixels allowed to differ.
// With PELMO_UPDATE_GOLDEN set the drawn image is written there instead (regenerate on purpose).
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <string>

namespace golden {

// tests/golden/<name> in the source tree (PELMO_SOURCE_DIR).
std::string Path(const std::string& name);
// Whether the test run writes its golden images instead of comparing them.
bool Updating();

// Writes the image as the golden one when updating; else it matches when both have one size
// and at most maxDiffering pixels differ by more than tolerance (the sum over red, green and
// blue). A mismatch leaves the drawn image beside the test's working directory as
// golden-actual-<name> for a look.
::testing::AssertionResult Matches(const QImage& image, const std::string& name, int tolerance = 24,
                                   int maxDiffering = 20);

}  // namespace golden
