// The faces of the screen as Qt's font database knows them, offered under their Windows names:
// families that stand in for the common Windows faces (the metric-compatible Liberation faces)
// answer to the Windows name, so forms written on Windows keep their face names. Pitch and
// family come from the face's own OS/2 table where it has one, as Windows derives them.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/faces/facesource.h"

class QString;
template <typename T> class QList;

namespace faces {

class QtFaceSource : public FaceSource {
public:
    QtFaceSource();
    ~QtFaceSource() override;

    // The family of that name (ignoring case), else the stand-in of a Windows face of that name.
    std::optional<FaceInfo> FindFamily(const std::string& name) const override;
    // Every family whose name has a Windows-1252 spelling, a stand-in under its Windows name,
    // ordered by name.
    std::vector<FaceInfo> Families() const override;

private:
    struct Traits {
        uint8_t pitchAndFamily;
        uint8_t charset;
        bool generic;  // a name the font configuration gives another family ("Sans Serif")
    };
    // Whether families hold a face of that very name, not a generic one.
    bool HasOwnFace(const QList<QString>& families, const QString& name) const;
    // family is the UTF-8 name as the font database spells it; reading a face's tables is
    // slow, so each family is described once.
    Traits Describe(const std::string& family) const;

    mutable std::mutex m_mutex;
    mutable std::map<std::string, Traits> m_traits;
};

}  // namespace faces
