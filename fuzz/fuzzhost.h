// What every fuzz target shares: a headless Qt application on the offscreen platform, UI
// services whose message boxes answer at once, the engine's objects, a private temporary
// folder for the files a target must write, and a small page to draw on.
#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <string>

#include "document/dc/viewdc.h"
#include "platform/drawing/cdc.h"

namespace fuzzhost {

// Once, from LLVMFuzzerInitialize: the environment, the application and the services.
void Start();

// The private folder; it goes, with everything in it, when the program ends.
const std::string& Folder();
// The bytes written anew as the file of that name in the folder; its path, or "" when the
// file cannot be written.
std::string WriteFile(const std::string& name, const uint8_t* data, size_t size);

// A white preview of a letter page, 120 x 155 pixels, prepared like a screen view.
class Page {
public:
    static constexpr int32_t kWidth = 12240, kHeight = 15840;  // twips

    Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    VIEWDC& Dc() { return m_vdc; }
    const QImage& Image() const { return m_image; }

private:
    QImage m_image;
    CDC m_dc;
    VIEWDC m_vdc;
};

}  // namespace fuzzhost
