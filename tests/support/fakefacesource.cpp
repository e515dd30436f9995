/*
 * Searches the given faces in order, comparing names without case by code page 1252 rules.
 */
#include "support/fakefacesource.h"

#include "platform/codepage/cp1252.h"

namespace faces {

std::optional<FaceInfo> FakeFaceSource::FindFamily(const std::string& name) const
{
    for (const FaceInfo& face : m_faces)
        if (cp1252::EqualsNoCase(face.name, name))
            return face;
    return std::nullopt;
}

}  // namespace faces
