// Golden images for pixel tests: an image drawn by a test is compared with its file under
// tests/golden/, with a small tolerance per pixel and a handful of pixels allowed to differ.
// A drawn image that does not match is written beside the test programs as
// <name>.actual.png for a look. With PELMO_UPDATE_GOLDEN set the drawn image is written to
// tests/golden/ instead (regenerate on purpose).
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <string>

namespace golden {

// tests/golden/<name> in the source tree (PELMO_SOURCE_DIR).
std::string Path(const std::string& name);
// Where a mismatching image is written: <name less its extension>.actual.png in the build's
// test output folder (PELMO_TEST_OUTPUT_DIR), else in the working directory.
std::string ActualPath(const std::string& name);
// Whether the test run writes its golden images instead of comparing them.
bool Updating();

// Writes the image as the golden one when updating; else it matches when both have one size
// and at most maxDiffering pixels differ by more than tolerance (the sum over red, green and
// blue). A mismatch writes the drawn image to ActualPath(name) and names it in the failure.
::testing::AssertionResult Matches(const QImage& image, const std::string& name, int tolerance = 24,
                                   int maxDiffering = 20);

}  // namespace golden
