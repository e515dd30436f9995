#include "sampleforms.h"

#include <cstdio>
#include <filesystem>

#include "document/fdocument.h"

namespace sampleforms {

const std::vector<SampleForm>& Catalogue()
{
    static const std::vector<SampleForm> forms = {
        {"Accounts", "Invoice"},
        {"Accounts", "Statement"},
        {"Accounts", "Purchase Order"},
        {"Office", "Letterhead"},
        {"Office", "Fax Cover Sheet"},
        {"Office", "Memo"},
        {"Sales", "Quotation"},
        {"Sales", "Order Form"},
    };
    return forms;
}

const std::vector<std::string>& Styles()
{
    static const std::vector<std::string> styles = {"cla", "jaz", "pro", "stk"};
    return styles;
}

namespace {

// A4 and Letter in twips.
constexpr int kA4Width = 11906, kA4Height = 16838;
constexpr int kLetterWidth = 12240, kLetterHeight = 15840;

bool WriteForm(const SampleForm& form, const std::string& style, const std::string& path)
{
    FDOCUMENT doc;
    bool letter = form.category == "Sales";
    doc.m_pageWidth = letter ? kLetterWidth : kA4Width;
    doc.m_pageHeight = letter ? kLetterHeight : kA4Height;
    (void)style;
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
