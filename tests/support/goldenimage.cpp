/*
 * Compares a drawn image with a stored one pixel by pixel, or stores the drawn one when updating.
 * Matches does the work: it asks Updating first, then loads the file named by Path, and on a
 * mismatch saves the drawing under ActualPath. The environment is read anew at each call, so
 * nothing is cached between tests.
 */
#include "support/goldenimage.h"

#include <cstdlib>

namespace golden {

std::string Path(const std::string& name)
{
    const char* source = std::getenv("PELMO_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tests/golden/" + name;
}

std::string ActualPath(const std::string& name)
{
    const char* output = std::getenv("PELMO_TEST_OUTPUT_DIR");
    // "box.v2.png" gives "box.v2"; a name without a dot is kept whole, since substr takes npos as
    // the rest.
    const std::string stem = name.substr(0, name.rfind('.'));
    return std::string(output ? output : ".") + "/" + stem + ".actual.png";
}

bool Updating()
{
    // Only presence counts: an empty value or "0" also turns updating on.
    return std::getenv("PELMO_UPDATE_GOLDEN") != nullptr;
}

::testing::AssertionResult Matches(const QImage& image, const std::string& name, int tolerance, int maxDiffering)
{
    // One 32-bit format on both sides lets the scan lines be read as QRgb.
    const QImage drawn = image.convertToFormat(QImage::Format_RGB32);
    const std::string path = Path(name);
    if (Updating()) {
        if (!drawn.save(QString::fromStdString(path)))
            return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess() << "written " << path;
    }
    QImage expected(QString::fromStdString(path));
    if (expected.isNull())
        return ::testing::AssertionFailure() << "no golden image " << path;
    expected = expected.convertToFormat(QImage::Format_RGB32);

    int differing = 0;
    if (expected.size() == drawn.size()) {
        for (int y = 0; y < drawn.height(); ++y) {
            const QRgb* a = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
            const QRgb* e = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
            for (int x = 0; x < drawn.width(); ++x) {
                const int d = std::abs(qRed(a[x]) - qRed(e[x])) + std::abs(qGreen(a[x]) - qGreen(e[x])) +
                              std::abs(qBlue(a[x]) - qBlue(e[x]));
                // At tolerance 24, channels off by 8, 8 and 8 pass, while 9, 8 and 8 make 25 and
                // count.
                if (d > tolerance)
                    ++differing;
            }
        }
        if (differing <= maxDiffering)
            return ::testing::AssertionSuccess();
    }
    const std::string actual = ActualPath(name);
    const bool saved = drawn.save(QString::fromStdString(actual));
    auto failure = ::testing::AssertionFailure();
    if (expected.size() != drawn.size())
        failure << "size " << drawn.width() << "x" << drawn.height() << " instead of " << expected.width() << "x"
                << expected.height();
    else
        failure << differing << " pixels differ";
    failure << " from " << path;
    if (saved)
        return failure << "; the drawn image is " << actual;
    return failure << "; the drawn image could not be written to " << actual;
}

}  // namespace golden
