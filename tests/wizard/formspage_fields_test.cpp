// Page 2 shows a library form as it starts when filled in: its fields hold their defaults,
// the user's details in place of the tags.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <string>

#include "app/model/formselection.h"
#include "app/model/formslibrary.h"
#include "app/model/wizardstrings.h"
#include "app/ui/formspage.h"
#include "app/ui/previewbutton.h"
#include "app/ui/wizardframe.h"
#include "document/core/userdetails.h"
#include "document/fdocument.h"
#include "document/flayout.h"
#include "fields/textdatatype.h"
#include "objects/ffield.h"
#include "app/ui/wizardpage.h"
#include "support/pagescript.h"
#include "support/librarycopy.h"
#include "support/recordingui.h"

namespace {

FFIELD* FieldNamed(FDOCUMENT& doc, const std::string& name)
{
    FOBJLIST& list = doc.GetMainObjects();
    for (FORMOBJ* o = list.GetHead(); o; o = list.GetNextDeep(o))
        if (o->AsField() && o->GetStoredName() == name)
            return dynamic_cast<FFIELD*>(o);
    return nullptr;
}

// A page rectangle in the pixels of a preview of that size, as the preview maps the page
// (fitted, centred, at 96 pixels per inch), less a pixel all round so that the field's
// rule and frame stay outside.
QRect PixelsOf(const RECT& r, const QSize& size, int32_t pageWidth, int32_t pageHeight, int dpi)
{
    const int32_t zoom = PREVIEWBUTTON::FitZoom(size.width(), size.height(), pageWidth, pageHeight, dpi, dpi);
    const int64_t twipsPerInch = 144000 / zoom;
    const int64_t originX = (pageWidth - size.width() * twipsPerInch / dpi) / 2;
    const int64_t originY = (pageHeight - size.height() * twipsPerInch / dpi) / 2;
    const auto x = [&](int64_t t) { return int((t - originX) * dpi * zoom / 144000); };
    const auto y = [&](int64_t t) { return int((t - originY) * dpi * zoom / 144000); };
    return QRect(QPoint(x(r.left) + 1, y(r.top) + 1), QPoint(x(r.right) - 2, y(r.bottom) - 2));
}

int InkIn(const QImage& image, const QRect& area)
{
    int ink = 0;
    for (int py = area.top(); py <= area.bottom(); ++py)
        for (int px = area.left(); px <= area.right(); ++px)
            ink += image.valid(px, py) && qGray(image.pixel(px, py)) < 224;
    return ink;
}

}  // namespace

TEST(FormsPageFields, TheLargePreviewShowsTheUsersNameInTheFaxFromField)
{
    LibraryCopy library_;
    ASSERT_TRUE(library_.Ready());

    RecordingUi ui;
    USERDETAILS details;
    ASSERT_TRUE(details.Init(WizardStrings()));
    details.SetText(detailids::Name, "Ann Example Ltd");
    FORMSLIBRARY library;
    ASSERT_TRUE(library.Init());
    FORMSELECTION selection;
    selection.SetCurrentStyle("All Styles");
    selection.SetCurrentCategory("Office");
    const std::string fax = FORMSLIBRARY::LibraryDirectory() + "/Office/Fax Cover Sheet.cla";
    ASSERT_TRUE(selection.AddForm(fax));

    WIZARDFRAME frame;
    frame.Create();
    FORMSPAGE page(&frame);
    page.SetModel(&library, &selection, &details);
    PAGESCRIPT script;
    script.Then([&](TEMPLATEDIALOG* dialog) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
        QWidget* preview = page.Item(formspageids::LargePreview);
        ASSERT_NE(preview, nullptr);
        const QImage shown = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The form the preview drew, from the page's cache.
        const std::vector<std::string> cached = selection.CachedPaths();
        EXPECT_NE(std::find(cached.begin(), cached.end(), fax), cached.end());
        FDOCUMENT* doc = nullptr;
        ASSERT_TRUE(selection.OpenSourceForm(fax, &details, &doc));
        ASSERT_NE(doc, nullptr);
        const FLAYOUT* layout = doc->GetLayouts().GetFirstLayout();
        ASSERT_NE(layout, nullptr);

        FFIELD* from = FieldNamed(*doc, "From");
        ASSERT_NE(from, nullptr);
        auto* text = dynamic_cast<TEXTDATATYPE*>(from->GetDataType());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->DefaultText(), "Ann Example Ltd");
        std::string value;
        ASSERT_TRUE(text->GetValueText(value));
        EXPECT_EQ(value, "Ann Example Ltd");

        // Ink where the name is; none in the empty To field beside the same rule pattern.
        RECT r;
        from->GetRect(&r);
        const QRect area = PixelsOf(r, shown.size(), layout->m_paperWidth, layout->m_paperHeight, preview->logicalDpiX());
        ASSERT_FALSE(area.isEmpty());
        EXPECT_GT(InkIn(shown, area), 0);
        FFIELD* to = FieldNamed(*doc, "To");
        ASSERT_NE(to, nullptr);
        to->GetRect(&r);
        EXPECT_EQ(InkIn(shown, PixelsOf(r, shown.size(), layout->m_paperWidth, layout->m_paperHeight,
                                        preview->logicalDpiX())),
                  0);
        dialog->EndDialog(pageids::Next);
    });
    ASSERT_EQ(page.DoModal(), pageids::Next);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(ui.shown.empty());
}
