// From the start of the wizard to its first page on the screen, against a bare Qt dialog with
// the same kind of controls; both on the offscreen platform, inside one process.
#include <benchmark/benchmark.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/ui/wizardpage.h"
#include "app/wizardapp.h"
#include "platform/uiservices/uiservices.h"
#include "support/silentui.h"

namespace {

// The program's start: the caches, the library scan, the frame and page 1, cancelled as soon
// as it is shown. The forms library beside the benchmark program is the build's.
void BM_StartToPage1(benchmark::State& state)
{
    SilentUi silent;
    ui::ScopedServices installed(silent);
    TEMPLATEDIALOG::SetShownHook([](TEMPLATEDIALOG* dialog) { dialog->Cancel(); });
    for (auto _ : state) {
        WIZARDAPP wizard;
        wizard.InitInstance();
        wizard.ExitInstance();
    }
    TEMPLATEDIALOG::SetShownHook(nullptr);
}
BENCHMARK(BM_StartToPage1)->Unit(benchmark::kMillisecond);

void BM_BareDialogShown(benchmark::State& state)
{
    for (auto _ : state) {
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Step 1"));
        dialog.resize(531, 450);
        for (int i = 0; i < 6; ++i) {
            auto* label = new QLabel(QStringLiteral("Label"), &dialog);
            label->setGeometry(10, 10 + 30 * i, 100, 20);
            auto* edit = new QLineEdit(&dialog);
            edit->setGeometry(120, 10 + 30 * i, 240, 22);
        }
        for (int i = 0; i < 4; ++i)
            (new QPushButton(QStringLiteral("Button"), &dialog))->setGeometry(10 + 60 * i, 420, 55, 22);
        QTimer::singleShot(0, &dialog, &QDialog::reject);
        dialog.exec();
    }
}
BENCHMARK(BM_BareDialogShown)->Unit(benchmark::kMillisecond);

}  // namespace
