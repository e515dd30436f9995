// The window offered when a connect names a data source that is not registered: the
// registered sources in a list, or a SQLite file typed or browsed for. Picking in one clears
// the other, so OK gives exactly one; OK stays disabled until there is a choice.
#pragma once

#include <string>
#include <vector>

#include "platform/uiservices/ui/templatedialog.h"

class CHOOSESOURCEWND : public TEMPLATEDIALOG {
    Q_OBJECT
public:
    enum : int { Prompt = 1380, Sources = 1381, File = 1382, Browse = 1383 };

    CHOOSESOURCEWND(QWidget* parent, const std::string& unknown, const std::vector<std::string>& sources);

    // Valid after OK: one of the two is set.
    const std::string& GetSource() const { return m_source; }
    const std::string& GetFile() const { return m_file; }

protected:
    std::span<const CONTROLTEMPLATE> Template() const override;
    void OnInitDialog() override;
    void OnCommand(int id) override;

private:
    void UpdateOk();

    std::string m_unknown;
    std::vector<std::string> m_sources;
    std::string m_source;
    std::string m_file;
};
