// Writes the storage of an embedded item as OLE lays it out: the class id, "\1Ole",
// "\1CompObj" with the user type, the cached pictures and the server's native data. For the
// project's own fixtures and sample forms; the engine itself only keeps item storages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ole/olestreams.h"
#include "platform/storage/compoundstorage.h"

class OLEITEMWRITER {
public:
    stg::ClassId clsid{};
    std::string userType;   // no CompObj stream when empty
    std::string progId;
    std::vector<ole::Presentation> pictures;
    std::vector<uint8_t> native;  // "CONTENTS", left out when empty

    // A picture of a metafile's bits, or of a packed DIB, at the HIMETRIC size.
    static ole::Presentation MetafilePicture(std::vector<uint8_t> bits, int32_t width, int32_t height,
                                             uint32_t aspect = ole::DVASPECT_CONTENT);
    static ole::Presentation DibPicture(std::vector<uint8_t> dib, int32_t width, int32_t height,
                                        uint32_t aspect = ole::DVASPECT_CONTENT);

    // Makes "Embedding <number>" in parent (replacing one of that name).
    stg::StgResult Write(stg::Storage& parent, uint32_t number) const;
};
