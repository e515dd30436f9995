// A face source that offers exactly the faces it is given, in that order; tests use it as the
// screen or the printer so that face tables do not depend on the fonts of the machine.
#pragma once

#include <vector>

#include "platform/faces/facesource.h"

namespace faces {

class FakeFaceSource : public FaceSource {
public:
    FakeFaceSource() = default;
    explicit FakeFaceSource(std::vector<FaceInfo> faces) : m_faces(std::move(faces)) {}

    // The first face whose name equals name, ignoring case.
    std::optional<FaceInfo> FindFamily(const std::string& name) const override;
    std::vector<FaceInfo> Families() const override { return m_faces; }

private:
    std::vector<FaceInfo> m_faces;
};

}  // namespace faces
