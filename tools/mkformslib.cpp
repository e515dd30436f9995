// Writes the sample forms library: mkformslib <directory>.
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

#include "objects/objectfactory.h"
#include "sampleforms.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
        return 2;
    }
    // Must precede QGuiApplication, which reads it when constructed; the 0 keeps a platform the
    // caller already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    InstallEngineObjects();
    QGuiApplication app(argc, argv);
    // One failed form gives 1, though the rest are still tried.
    return sampleforms::WriteLibrary(argv[1]) ? 0 : 1;
}
