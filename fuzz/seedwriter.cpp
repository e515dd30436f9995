// Writes one fuzz target's seed corpus: pelmo-fuzzseeds <target> <forms library> <directory>.
// Every seed is made here by the engine's own writers (the library's forms, their "Contents"
// streams and texts, metafiles), by GraphicsMagick, libjpeg and the BIF writer (pictures), so
// no binary seed is kept in the sources. A target without seeds here starts from nothing.
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/core/recordarchive.h"
#include "platform/ole/olestreams.h"
#include "support/olefixtures.h"
#include "document/fdocument.h"
#include "document/fieldaccess.h"
#include "document/filldocument.h"
#include "fields/datatype.h"
#include "fields/imagedatatype.h"
#include "fillform.h"
#include "document/fobjlist.h"
#include "document/vicimage.h"
#include "document/wmfimage.h"
#include "objects/fkeptobject.h"
#include "objects/ftextobj.h"
#include "objects/objectfactory.h"
#include "platform/drawing/gdiobjects.h"
#include "platform/images/bifwriter.h"
#include "platform/images/metafilewriter.h"
#include "platform/images/packeddib.h"
#include "platform/mail/mimemessage.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/bytestream.h"
#include "platform/storage/compoundstorage.h"
#include "support/picturefixtures.h"
#include "text/formatcode.h"
#include "text/phrase.h"
#include "views/tutortip.h"

namespace fs = std::filesystem;

namespace {

// What the writers share: where the forms are, where the seeds go and whether something went
// wrong. A writer that fails sets failed and goes on or returns; main turns the flag into exit
// status 1 once the writer has ended, so seeds already made stay.
struct Seeds {
    fs::path library;
    fs::path out;
    int written = 0;
    bool failed = false;

    void Put(const std::string& name, const std::string& bytes)
    {
        std::FILE* file = std::fopen((out / name).c_str(), "wb");
        const bool ok = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        // fclose is tested before ok, so an opened file is closed even after a short write, and an
        // error that shows only when the buffer is flushed still counts. A null file ends the test
        // before fclose is reached.
        if (!file || std::fclose(file) != 0 || !ok) {
            std::fprintf(stderr, "cannot write seed %s\n", name.c_str());
            failed = true;
            return;
        }
        ++written;
    }
    void Put(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        Put(name, std::string(bytes.begin(), bytes.end()));
    }
};

// Reads in blocks of up to 65536 bytes, zeros included, since append is given the count. A file
// that cannot be opened gives an empty string, just as an empty file does.
std::string FileBytes(const fs::path& path)
{
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            bytes.append(buffer, n);
        std::fclose(file);
    }
    return bytes;
}

// The library's forms, in a fixed order; a seed's name is the form's path with '_' for '/'.
std::vector<std::pair<std::string, fs::path>> LibraryForms(const fs::path& library)
{
    std::vector<std::pair<std::string, fs::path>> forms;
    for (const auto& e : fs::recursive_directory_iterator(library))
        if (e.is_regular_file()) {
            // Put opens the name directly in the output directory and makes no folders, so the
            // path is flattened: Accounts/Invoice.pro becomes Accounts_Invoice.pro.
            std::string name = fs::relative(e.path(), library).string();
            for (char& c : name)
                if (c == '/' || c == ' ')
                    c = '_';
            forms.emplace_back(name, e.path());
        }
    // A directory iterator promises no order. Without the sort, the numbers that Texts gives its
    // seeds could change from one run to the next.
    std::sort(forms.begin(), forms.end());
    return forms;
}

// The library keeps no object of the classes only read and written back (buttons, embedded
// items): the invoice again, with a button as another program writes it, saved anew.
fs::path InvoiceWithKeptObject(Seeds& s)
{
    // The new form lies in a folder inside the output directory, which the caller removes after
    // reading the file. On failure the path returned is empty and failed is already set.
    const fs::path scratch = s.out / ".scratch";
    fs::create_directories(scratch);
    const fs::path path = scratch / "Accounts_Invoice_kept.pro";
    FDOCUMENT doc;
    doc.SetShareRead(true);
    if (!doc.LoadFormStorage((s.library / "Accounts" / "Invoice.pro").string())) {
        std::fprintf(stderr, "cannot load the invoice\n");
        s.failed = true;
        return {};
    }
    // The object's tag, group 1, then a leaf: its tag 0x81, its length 18 with the low byte first,
    // and the page, 1, in two bytes. The four 32-bit sides appended next are the leaf's other 16
    // bytes.
    std::string record = {char(objtag::Button), 1, char(0x81), 18, 0, 1, 0};
    // Left, top, right and bottom, low byte first: 1440 is 0x05A0 and goes in as A0 05 00 00.
    for (int32_t v : {1440, 14000, 3600, 14400})
        for (int i = 0; i < 4; ++i)
            record.push_back(char(uint32_t(v) >> (8 * i)));
    // The name, the rotation; a leaf, a group and a group in it of the button's own.
    static const char kRest[] = "\x82\x07\x00\x05\x00Send\x00\x84\x02\x00\x00\x00\xFF"
                                "\x85\x03\x00\x01\x02\x03\x07\x81\x10\x00\x0E\x00mailto:office\x00"
                                "\x08\x82\x01\x00\x09\xFF\xFF\xFF";
    // sizeof counts past the zeros inside the literal, where strlen would stop, and the 1 taken
    // off is the literal's own closing zero. A changed text needs its lengths changed too: the
    // leaf of 7 is a two-byte count of 5 and "Send" with its zero, the leaf of 16 a count of 14
    // and 14 bytes of text. Of the three 0xFF at the end, two close the nested groups and the last
    // closes the object.
    record.append(kRest, sizeof kRest - 1);
    stg::MemoryStream in(record);
    stg::CArchive ar(in, stg::CArchive::load);
    RECORDARCHIVE ra(ar, &doc);
    auto kept = std::make_unique<FKEPTOBJECT>(objtag::Button);
    // The object's tag has to be off the archive before Load, which goes on from the byte after
    // it.
    ra.ReadTag();
    kept->Load(ra, nullptr);
    // release ends the pointer's ownership, so the object is not deleted on return while the
    // document's list holds it.
    doc.GetMainObjects().AddTail(kept.release());
    if (!doc.SaveFormStorage(path.string())) {
        std::fprintf(stderr, "cannot save the invoice with a kept object\n");
        s.failed = true;
        return {};
    }
    return path;
}

void FormFiles(Seeds& s)
{
    for (const auto& [name, path] : LibraryForms(s.library))
        s.Put(name, FileBytes(path));
    if (const fs::path kept = InvoiceWithKeptObject(s); !kept.empty())
        s.Put(kept.filename().string(), FileBytes(kept));
    // Only now, as the kept form was read from this folder. Left behind, it would be part of the
    // corpus.
    fs::remove_all(s.out / ".scratch");
}

void ContentsStreams(Seeds& s)
{
    std::vector<std::pair<std::string, fs::path>> forms = LibraryForms(s.library);
    if (const fs::path kept = InvoiceWithKeptObject(s); !kept.empty())
        forms.emplace_back(kept.filename().string(), kept);
    for (const auto& [name, path] : forms) {
        std::unique_ptr<stg::Storage> root =
            stg::Storage::Open(path.string(), stg::STGM_TRANSACTED | stg::STGM_SHARE_DENY_WRITE | stg::STGM_READ);
        std::unique_ptr<stg::Stream> contents =
            root ? root->OpenStream("Contents", stg::STGM_SHARE_EXCLUSIVE | stg::STGM_READ) : nullptr;
        // One test covers a storage that does not open and one without the stream. Either marks
        // the run as failed, and the remaining forms are still written.
        if (!contents) {
            std::fprintf(stderr, "no Contents in %s\n", path.c_str());
            s.failed = true;
            continue;
        }
        std::string bytes(contents->Size(), '\0');
        // The string is first sized to the stream, then cut to the count Read returns, so a short
        // read leaves no padding zeros in the seed.
        bytes.resize(contents->Read(bytes.data(), bytes.size()));
        s.Put(name, bytes);
    }
    fs::remove_all(s.out / ".scratch");
}

// Pictures: the first byte picks the format as the target reads it, or a stored image.
enum : char { kBif, kBmp, kGif, kJpg, kPcx, kTga, kTif, kStoredRaster, kStoredMetafile };

// The stream a form keeps the imported image in.
std::string StoredImage(IMAGE& image, const fs::path& file)
{
    // An image that does not load gives an empty string, and the seed made from it is then its
    // kind byte alone.
    if (!image.LoadFromFile(file.string()))
        return "";
    stg::MemoryStream stream;
    stg::CArchive ar(stream, stg::CArchive::store);
    image.SaveData(&ar);
    ar.Close();
    return stream.Text();
}

void Pictures(Seeds& s)
{
    const fs::path scratch = s.out / ".scratch";
    fs::create_directories(scratch);
    struct Made {
        const char* name;
        char format;
        const char* magick;
        Pattern pattern;
    };
    const Made made[] = {
        {"bilevel.bmp", kBmp, "BMP", Pattern::Bilevel},   {"colors16.bmp", kBmp, "BMP3", Pattern::Colors16},
        {"truecolor.bmp", kBmp, "BMP", Pattern::TrueColor}, {"colors200.gif", kGif, "GIF", Pattern::Colors200},
        {"bilevel.gif", kGif, "GIF", Pattern::Bilevel},   {"truecolor.jpg", kJpg, "JPEG", Pattern::TrueColor},
        {"gray.jpg", kJpg, "JPEG", Pattern::Gray},        {"colors16.pcx", kPcx, "PCX", Pattern::Colors16},
        {"truecolor.pcx", kPcx, "PCX", Pattern::TrueColor}, {"truecolor.tga", kTga, "TGA", Pattern::TrueColor},
        {"colors200.tga", kTga, "TGA", Pattern::Colors200}, {"gray.tif", kTif, "TIFF", Pattern::Gray},
        {"truecolor.tif", kTif, "TIFF", Pattern::TrueColor}, {"bilevel.tif", kTif, "TIFF", Pattern::Bilevel},
    };
    for (const Made& m : made) {
        const fs::path file = scratch / m.name;
        // At 37 pixels a row does not end on a round boundary: one bit a pixel takes five bytes
        // with three bits spare, and a 24-bit BMP row is 111 bytes, padded to 112.
        Magick::Image image = MakeImage(m.pattern, 37, 23);
        image.magick(m.magick);
        image.write(file.string());
        // The leading byte is the enum's value, which the picture target takes modulo 9 as the
        // index of a file name: kJpg is 3 and gives picture.jpg. The enum must therefore keep the
        // order of the target's list, with 7 and 8 for the stored kinds.
        s.Put(m.name, std::string(1, m.format) + FileBytes(file));
        // The first of each format also as the image a form stores.
        if (m.pattern == Pattern::TrueColor || m.format == kGif) {
            // The condition lets through the true-colour picture of BMP, JPEG, PCX, TGA and TIFF
            // and both GIFs, so seven stored rasters are made. The file written above is imported
            // again here, so it must still be in the scratch folder.
            VIC_IMAGE stored(1);
            s.Put(std::string("stored-") + m.name, std::string(1, kStoredRaster) + StoredImage(stored, file));
        }
    }
    MetafileWriter w;
    w.SetMapMode(MM_ANISOTROPIC);
    w.SetWindowExt(1000, 1000);
    w.Ellipse(100, 100, 900, 900);
    w.TextOut(200, 500, "Logo");
    const fs::path wmf = scratch / "logo.wmf";
    // The bounds equal the window extent, so the ellipse keeps a margin of 100 units on each side.
    if (w.WritePlaceableFile(wmf.string(), RECT{0, 0, 1000, 1000})) {
        WMF_IMAGE stored(1);
        s.Put("stored-logo.wmf", std::string(1, kStoredMetafile) + StoredImage(stored, wmf));
    }
    // A CMYK JPEG, as Adobe writes it.
    const fs::path cmyk = scratch / "cmyk.jpg";
    if (WriteJpegRows(cmyk.string(), 16, 12, 4, 80, [](int y, uint8_t* out) {
            // Called for one row at a time, to fill 64 bytes: four samples for each of 16 pixels.
            // Sums wrap at 256: x 15, y 11 and c 3 make 640, stored as 128.
            for (int x = 0; x < 16; ++x)
                for (int c = 0; c < 4; ++c)
                    out[x * 4 + c] = uint8_t((x * 16 + y * 20 + c * 60) % 256);
        }))
        s.Put("cmyk.jpg", std::string(1, kJpg) + FileBytes(cmyk));
    // A BIF from a picture with soft edges.
    QImage picture(64, 64, QImage::Format_RGB32);
    // With x and y below 64, x ^ y is below 64 too, so no channel exceeds 63 * 4 = 252 and none
    // needs clamping.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            picture.setPixel(x, y, qRgb(x * 4, y * 4, (x ^ y) * 4));
    const fs::path bif = scratch / "levels.bif";
    if (BifWriter::Write(bif.string(), BifWriter::Levels(picture)))
        s.Put("levels.bif", std::string(1, kBif) + FileBytes(bif));
    fs::remove_all(scratch);
}

void Metafiles(Seeds& s)
{
    const RECT bounds{0, 0, 2880, 1440};
    // Each seed gets a writer of its own, so object numbers from one drawing mean nothing in
    // another. The window is set to the size of the bounds before draw runs; a drawing that wants
    // another mapping changes it from there.
    auto put = [&](const char* name, const std::function<void(MetafileWriter&)>& draw) {
        MetafileWriter w;
        w.SetMapMode(MM_ANISOTROPIC);
        w.SetWindowOrg(0, 0);
        w.SetWindowExt(2880, 1440);
        draw(w);
        s.Put(name, w.PlaceableFile(bounds));
    };
    put("shapes.wmf", [](MetafileWriter& w) {
        const int pen = w.CreatePenIndirect(PS_SOLID, 20, RGB(200, 0, 0));
        const int brush = w.CreateBrushIndirect(BS_SOLID, RGB(0, 90, 200));
        w.SelectObject(pen);
        w.SelectObject(brush);
        w.Rectangle(100, 100, 900, 600);
        w.RoundRect(1000, 100, 1800, 600, 100, 100);
        w.Ellipse(1900, 100, 2700, 600);
        w.Arc(100, 700, 900, 1300, 100, 700, 900, 1300);
        // As in GDI, the last two points only give directions from the centre of the box. That
        // centre is (1400, 1000), so the end point (1800, 1000) lies straight to its right.
        w.Pie(1000, 700, 1800, 1300, 1000, 700, 1800, 1000);
        w.Chord(1900, 700, 2700, 1300, 1900, 700, 2700, 1300);
        w.MoveTo(0, 0);
        w.LineTo(2880, 1440);
        w.DeleteObject(brush);
        w.DeleteObject(pen);
    });
    put("polygons.wmf", [](MetafileWriter& w) {
        const int brush = w.CreateBrushIndirect(BS_HATCHED, RGB(0, 120, 0), 3);
        w.SelectObject(brush);
        w.SetPolyFillMode(2);
        w.Polygon({{100, 100}, {1400, 200}, {800, 1300}});
        w.Polyline({{1500, 100}, {2700, 700}, {1500, 1300}});
        w.PolyPolygon({{{100, 100}, {500, 100}, {300, 500}}, {{2000, 800}, {2700, 800}, {2400, 1400}}});
        w.SetPixel(10, 10, RGB(1, 2, 3));
        w.PatBlt(0, 0, 200, 200, 0x00F00021);
    });
    put("text.wmf", [](MetafileWriter& w) {
        LOGFONT font;
        // A negative height is that of the characters and not of the cell, here a sixth of the
        // window's 1440 units. The escapement is in tenths of a degree, so 450 turns the line by
        // 45 degrees.
        font.lfHeight = -240;
        font.lfWeight = 700;
        font.lfItalic = 1;
        font.lfEscapement = 450;
        font.SetFaceName("Arial");
        const int f = w.CreateFontIndirect(font);
        w.SelectObject(f);
        w.SetTextColor(RGB(0, 0, 160));
        w.SetBkColor(RGB(255, 255, 0));
        w.SetBkMode(2);
        w.SetTextAlign(0x18);
        w.TextOut(200, 400, "Invoice");
        const RECT clip{100, 700, 2000, 1200};
        w.ExtTextOut(200, 900, 4, &clip, "Total due");
    });
    put("regions.wmf", [](MetafileWriter& w) {
        const int region = w.CreateRegion({RECT{100, 100, 900, 700}, RECT{1200, 300, 2000, 1200}});
        const int brush = w.CreateBrushIndirect(BS_SOLID, RGB(120, 0, 120));
        w.FillRegion(region, brush);
        w.FrameRegion(region, brush, 20, 20);
        w.InvertRegion(region);
        // The clip changes up to RestoreDC are undone by it, -1 being the state saved last, so the
        // final rectangle is not clipped by them. In between, the square of 1440 loses a hole from
        // 200 to 400, both move by 10, and the region then replaces that clip altogether.
        w.SaveDC();
        w.IntersectClipRect(0, 0, 1440, 1440);
        w.ExcludeClipRect(200, 200, 400, 400);
        w.OffsetClipRgn(10, 10);
        w.SelectClipRegion(region);
        w.PaintRegion(region);
        w.RestoreDC(-1);
        w.SetROP2(7);
        w.Rectangle(0, 0, 1440, 1440);
    });
    put("mapping.wmf", [](MetafileWriter& w) {
        w.SetViewportOrg(10, 10);
        w.SetViewportExt(300, 150);
        w.OffsetWindowOrg(-100, -50);
        w.OffsetViewportOrg(5, 5);
        // In GDI's order of numerator and denominator, across and then down, the window extent
        // goes from 2880 by 1440 to 5760 by 2160, and the viewport extent below from 300 by 150 to
        // 150 by 100. Scaling works on the extents in force, so it has to follow the calls that
        // set them.
        w.ScaleWindowExt(2, 1, 3, 2);
        w.ScaleViewportExt(1, 2, 2, 3);
        w.Ellipse(0, 0, 2880, 1440);
    });
    put("bitmaps.wmf", [](MetafileWriter& w) {
        QImage image(8, 6, QImage::Format_RGB32);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                image.setPixel(x, y, qRgb(x * 30, y * 40, 90));
        const std::vector<uint8_t> dib = dib::FromImage(image);
        const int pattern = w.CreateDibPatternBrush(dib);
        w.SelectObject(pattern);
        w.Rectangle(0, 0, 1440, 1440);
        const int palette = w.CreatePalette({RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)});
        w.SelectObject(palette);
        w.SetStretchBltMode(3);
        // The same 8 by 6 bitmap goes through three kinds of record: enlarged 150 times each way
        // here, at its own size next, and 50 times in the last.
        w.StretchDib(1500, 100, 1200, 900, 0, 0, 8, 6, dib, 0x00CC0020);
        w.DibBitBlt(100, 1000, 8, 6, 0, 0, dib, 0x00CC0020);
        w.DibStretchBlt(200, 1000, 400, 300, 0, 0, 8, 6, dib, 0x00CC0020);
    });
}

// Texts: the alignment, the turn, then the text as the object stores it.
void Texts(Seeds& s)
{
    int n = 0;
    // The turn is an index into the target's table of angles and not an angle: 0 is none, 1 a
    // quarter turn, 4 the odd angle of 45 degrees. The names count up from text1 in the order of
    // the calls.
    auto put = [&](uint8_t alignment, uint8_t turn, std::string_view text) {
        s.Put("text" + std::to_string(++n), std::string{char(alignment), char(turn)} + std::string(text));
    };
    for (const auto& [name, path] : LibraryForms(s.library)) {
        // One style of each form is enough: the others hold the same texts.
        if (fs::path(name).extension() != ".pro")
            continue;
        FDOCUMENT doc;
        doc.SetShareRead(true);
        if (!doc.LoadFormStorage(path.string())) {
            std::fprintf(stderr, "cannot load %s\n", path.c_str());
            s.failed = true;
            continue;
        }
        FOBJLIST& list = doc.GetMainObjects();
        for (FORMOBJ* o = list.GetHead(); o; o = list.GetNextDeep(o))
            if (o->GetTypeTag() == objtag::Text) {
                // The cast is sound only because the type tag was compared first.
                auto* text = static_cast<FTEXTOBJ*>(o);
                uint8_t alignment = 0;
                text->GetAlignment(&alignment);
                put(alignment, 0, text->GetText());
            }
    }
    const std::string bold = EncodeFormatCode(fmtcode::kBold, 1), plain = EncodeFormatCode(fmtcode::kBold, 0);
    const std::string face = EncodeFormatCode(fmtcode::kFace, 1), size = EncodeFormatCode(fmtcode::kSize, 360);
    put(FTEXTOBJ::kAlignJustify, 0, "Payment is due " + bold + "within thirty days" + plain +
                                        " of the invoice date.\r\nThank you for your business.");
    // The face, size and italic codes are never switched back, so they hold to the end of the
    // text, across the line break. In the text before, bold is ended in mid-sentence.
    put(FTEXTOBJ::kAlignCentre, 1, face + size + "TOTAL" + EncodeFormatCode(fmtcode::kItalic, 1) + "\r\nincl. VAT");
    // The 400 letters have no space among them and are far wider than the target's six-inch box,
    // so no break at a space can make them fit.
    put(FTEXTOBJ::kAlignRight, 4, std::string(400, 'w') + " " + std::string(40, 'x'));
}

}  // namespace

// Fill data of the invoice in both key modes: its first values, and every field given one.
void FillData(Seeds& s)
{
    FILLDOCUMENT doc;
    if (!fillform::Load(doc, (s.library / "Accounts" / "Invoice.pro").string())) {
        std::fprintf(stderr, "cannot load the invoice\n");
        s.failed = true;
        return;
    }
    // Both must be written before the loop below, which changes the values in the same document.
    s.Put("first_by_id", fillform::Written(doc, 0));
    s.Put("first_by_name", fillform::Written(doc, 1));
    for (int16_t i = 0; i < doc.GetFieldCount(); ++i) {
        FieldAccess* field = doc.FindFieldById(doc.GetFieldIdAt(i));
        DATATYPE* type = field ? field->GetDataType() : nullptr;
        if (!type)
            continue;
        if (type->GetTypeId() == typeid_::Image) {
            // This is the field that fillform::Load added. Only the number and kind of an image
            // are set; no picture with the number 7 is put into the document here.
            static_cast<IMAGEDATATYPE*>(type)->SetImageId(7);
            static_cast<IMAGEDATATYPE*>(type)->SetImageKind(kImageKindRaster);
        } else if (!type->SetValueText("42")) {
            // Reached when the type refuses "42". The result of this second try is not looked at,
            // so a type that refuses both is written with whatever value it then has.
            type->SetValueText("12/19/2026");
        }
    }
    s.Put("filled_by_id", fillform::Written(doc, 0));
    s.Put("filled_by_name", fillform::Written(doc, 1));
}

// The streams of an embedded item: 0 and a user-type stream, 1 and a cached picture.
void OleStreams(Seeds& s)
{
    const OLEITEMWRITER metafile = olefix::Item("metafile", "Picture");
    const OLEITEMWRITER dib = olefix::Item("dib", "Picture");
    const std::vector<uint8_t> compObj = ole::WriteCompObj(metafile.clsid, "Picture", "Test.Picture.1");
    // The target looks at the lowest bit of the first byte only: 0 sends the rest to the user-type
    // stream, 1 to the cached picture.
    auto tagged = [](char tag, const std::vector<uint8_t>& bytes) {
        return std::string(1, tag) + std::string(bytes.begin(), bytes.end());
    };
    s.Put("compobj", tagged(0, compObj));
    s.Put("metafile", tagged(1, ole::WritePresentation(metafile.pictures[0])));
    s.Put("dib", tagged(1, ole::WritePresentation(dib.pictures[0])));
}

// The items' records that follow a form's own, and the image list after them.
void OleItems(Seeds& s)
{
    // A class named for the first time, as MFC archives write it: the mark 0xFFFF, a schema of 0,
    // the name's length 10, and the name. The length 16 is given because the literal has zeros in
    // it, at which the string would otherwise end.
    const std::string classRecord = std::string("\xFF\xFF\0\0\x0A\0FCONTAINER", 16);
    auto item = [](uint8_t number, uint8_t id) {
        return std::string{char(number), 0, 0, 0, 1, 0, char(id), 0};
    };
    // The target puts the records of an empty form ahead of the seed, so each seed starts at the
    // four-byte item count and ends with these two bytes.
    const std::string images("\x2A\xFF", 2);
    s.Put("none", std::string(4, '\0') + images);
    s.Put("one", std::string{1, 0, 0, 0} + classRecord + item(1, 7) + images);
    // From the second item on, the class is not named again: 01 80 is 0x8001 with the low byte
    // first, the class bit and the index 1 of the class already met. The count of 3 must match the
    // items that follow; their numbers 1, 2 and 5 leave a gap.
    s.Put("three", std::string{3, 0, 0, 0} + classRecord + item(1, 1) + std::string("\x01\x80", 2) + item(2, 2) +
                       std::string("\x01\x80", 2) + item(5, 3) + images);
}

// Phrase streams as the manager writes them: an empty list, one with hotkeys, one at the limits.
void Phrases(Seeds& s)
{
    // The archive is closed and gone before the bytes are taken from the stream, which has to
    // outlive it.
    auto put = [&](const std::string& name, const PHRASELIST& list) {
        stg::MemoryStream out;
        {
            stg::CArchive ar(out, stg::CArchive::store);
            RECORDARCHIVE ra(ar, nullptr);
            list.Save(ra);
            ar.Close();
        }
        s.Put(name, out.Bytes());
    };
    auto phrase = [](const std::string& name, const std::string& text, uint8_t key, bool ctrl, bool alt, bool shift) {
        auto p = std::make_unique<PHRASE>();
        p->name = name;
        p->text = text;
        p->key = key;
        p->ctrl = ctrl;
        p->alt = alt;
        p->shift = shift;
        return p;
    };
    // One list serves two seeds: it is saved while still empty, then again with the three phrases
    // added to it.
    PHRASELIST list;
    put("empty", list);
    // The flags are control, alt and shift in that order, so this is Ctrl+Shift+K, and the one for
    // "Closing" is Alt+1.
    list.Add(phrase("Thanks", "Thank you", 'K', true, false, true));
    list.Add(phrase("Address", "12 High Street\r\nSpringfield", kNoHotkey, false, false, false));
    list.Add(phrase("Closing", "Kind regards", '1', false, true, false));
    put("three", list);
    PHRASELIST full;
    // Name and text are exactly as long as allowed. The target aborts on a phrase read back longer
    // than these limits, so one more character would no longer be a valid seed.
    full.Add(phrase(std::string(kPhraseNameMax, 'N'), std::string(kPhraseTextMax, 'T'), 0xC9, true, true, true));
    put("limits", full);
}

// Returned forms and other mail as the mail layer writes it, with a From line a server adds.
void MailMessages(Seeds& s)
{
    // As 37 is odd, the first 256 steps give each byte value once, so the 600 bytes hold zeros,
    // line ends and bytes above 127, which the mail's encoding must carry unchanged. The cast
    // drops what is over a byte: i = 7 makes 270, kept as 14.
    std::string attachment;
    for (int i = 0; i < 600; ++i)
        attachment += static_cast<char>(i * 37 + 11);
    // The cases differ in what the reader must handle: plain ASCII names, UTF-8 in both subject
    // and file name, no attachment at all, and a file name that points to the parent folder, which
    // the target does not allow in the path of a saved attachment.
    struct Seed {
        const char* name;
        const char* subject;
        const char* attachmentName;
    } seeds[] = {
        {"returned", "Filled form: Invoice", "Invoice.qvx"},
        {"encoded", "Filled form: Rechnung f\xC3\xBCr M\xC3\xA4rz", "R\xC3\xA9sum\xC3\xA9.qvx"},
        {"plain", "Lunch?", nullptr},
        {"dotted", "Filled form: x", "../x"},
    };
    for (const Seed& seed : seeds) {
        mail::OutgoingMail out;
        out.recipients.push_back({"Office", "office@example.com"});
        out.subject = seed.subject;
        out.date = "Tue, 1 Jul 2003 10:52:37 +0200";
        out.noteText = "Here it is.";
        if (seed.attachmentName)
            out.attachments.push_back({seed.attachmentName, attachment});
        // The line has to stand at the very front, where the message's own headers continue it; an
        // empty line between them would end the headers.
        s.Put(std::string("mail-") + seed.name, "From: Ada <ada@example.com>\n" + mail::BuildMimeMessage(out));
    }
}

// One tip is built up from seed to seed, so what is set for "one-page" is still there in
// "three-pages".
void TipStreams(Seeds& s)
{
    auto put = [&](const std::string& name, const TIPCONTENT& tip) {
        stg::MemoryStream out;
        if (TUTORTIP::WriteTip(out, tip))
            s.Put(name, out.Bytes());
        else
            s.failed = true;
    };
    TIPCONTENT tip;
    put("empty", tip);
    tip.alignment = 3;
    tip.pageCount = 1;
    tip.pages[0].m_text = "Hi";
    // The pages' counts and the tip's single array of links go together: the first two pages count
    // one link each, and entries 0 and 1 are filled for them.
    tip.pages[0].m_linkCount = 1;
    tip.links[0] = {1, 32811, 1};
    put("one-page", tip);
    tip.hasFormat = true;
    tip.format.bold = 1;
    tip.hasHelpFlags = true;
    tip.helpFlags = 1;
    tip.pageCount = 3;
    // The underline code is set to 4 before the link's words and back to 0 after them, so the full
    // stop is outside.
    tip.pages[1].m_text = "See " + EncodeFormatCode(fmtcode::kUnderline, 4) + "the link" +
                          EncodeFormatCode(fmtcode::kUnderline, 0) + ".";
    tip.pages[1].m_linkCount = 1;
    tip.pages[2].m_text = std::string(700, 'x');
    tip.links[1] = {2, 57607, 0};
    put("three-pages", tip);
}

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <target> <forms library> <directory>\n", argv[0]);
        return 2;
    }
    // The last argument 0 keeps a platform the caller has already chosen. It must be set before
    // the application object is made, which reads it.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Installed before a writer runs, since several of them load forms and need the engine's
    // objects.
    InstallEngineObjects();
    QGuiApplication app(argc, argv);
    const std::map<std::string, std::function<void(Seeds&)>> writers = {
        {"formfile", FormFiles}, {"contents", ContentsStreams}, {"picture", Pictures},
        {"metafile", Metafiles}, {"richtext", Texts}, {"filldata", FillData}, {"phrases", Phrases},
        {"olestreams", OleStreams}, {"oleitems", OleItems}, {"mailmessage", MailMessages}, {"tipstream", TipStreams},
    };
    Seeds seeds{argv[2], argv[3]};
    fs::create_directories(seeds.out);
    // A name not in the map is no error: the directory is made, nothing is written and the exit
    // status is 0.
    if (auto w = writers.find(argv[1]); w != writers.end())
        w->second(seeds);
    return seeds.failed ? 1 : 0;
}
