// The form that fill data is read into by the fill-data target and written from for its seeds:
// the library's invoice (text, number, date and memo fields, table cells, check boxes, a
// barcode) with an image field added, so that every value class is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FILLDOCUMENT;

namespace fillform {

// Loads the invoice at path into the document and adds the image field; false when it cannot.
bool Load(FILLDOCUMENT& doc, const std::string& path);
// The document's fill data as the writer makes it in that key mode.
std::vector<uint8_t> Written(FILLDOCUMENT& doc, uint32_t mode);

}  // namespace fillform
