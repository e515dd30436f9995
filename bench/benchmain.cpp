// The benchmark program's entry point; the benchmarks live in the other files of this folder.
// One QApplication on the offscreen platform serves them all, the wizard's windows included.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

#include "objects/objectfactory.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    InstallEngineObjects();
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
