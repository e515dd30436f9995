#include "sampleforms.h"

#include <cstdio>
#include <filesystem>
#include <utility>

#include "document/fdocument.h"

namespace sampleforms {

const std::vector<SampleForm>& Catalogue()
{
    static const std::vector<SampleForm> forms = {
        {"Accounts", "Invoice", Paper::A4, false},
        {"Accounts", "Statement", Paper::A4, true},
        {"Accounts", "Purchase Order", Paper::Letter, false},
        {"Office", "Letterhead", Paper::A4, false},
        {"Office", "Fax Cover Sheet", Paper::Letter, false},
        {"Office", "Memo", Paper::A4, false},
        {"Sales", "Quotation", Paper::Letter, false},
        {"Sales", "Order Form", Paper::Letter, true},
    };
    return forms;
}

const std::vector<std::string>& Styles()
{
    static const std::vector<std::string> styles = {"cla", "jaz", "pro", "stk"};
    return styles;
}

namespace {

// Paper in twips, portrait.
constexpr uint16_t kA4Width = 11906, kA4Height = 16838;
constexpr uint16_t kLetterWidth = 12240, kLetterHeight = 15840;
constexpr uint16_t kMargin = 720;

void SetPaper(FLAYOUT& layout, Paper paper, bool landscape)
{
    uint16_t w = paper == Paper::A4 ? kA4Width : kLetterWidth;
    uint16_t h = paper == Paper::A4 ? kA4Height : kLetterHeight;
    if (landscape)
        std::swap(w, h);
    layout.m_orientation = landscape ? 1 : 0;
    layout.m_paperWidth = w;
    layout.m_paperHeight = h;
    layout.m_printLeft = kMargin;
    layout.m_printTop = kMargin;
    layout.m_printRight = uint16_t(w - kMargin);
    layout.m_printBottom = uint16_t(h - kMargin);
}

bool WriteForm(const SampleForm& form, const std::string& /*style*/, const std::string& path)
{
    FDOCUMENT doc;
    FLAYOUT* layout = doc.GetLayouts().GetFirstLayout();
    if (!layout)
        return false;
    SetPaper(*layout, form.paper, form.landscape);
    return doc.SaveFormStorage(path);
}

}  // namespace

bool WriteLibrary(const std::string& root)
{
    namespace fs = std::filesystem;
    bool ok = true;
    for (const SampleForm& form : Catalogue()) {
        fs::path dir = fs::path(root) / form.category;
        std::error_code ec;
        fs::create_directories(dir, ec);
        for (const std::string& style : Styles()) {
            fs::path file = dir / (form.name + "." + style);
            if (!WriteForm(form, style, file.string())) {
                std::fprintf(stderr, "could not write %s\n", file.c_str());
                ok = false;
            }
        }
    }
    return ok;
}

}  // namespace sampleforms
