// The received-forms dialog: the returned forms of the inbox, for this form or (button 1065)
// for every form, in an owner-drawn list of subject, sender and date; the chosen message and
// whether to delete it after reading.
#pragma once

#include <QDialog>
#include <QStyledItemDelegate>
#include <string>
#include <vector>

class FMAPILIB;
class QCheckBox;
class QListWidget;

// Draws a row of three TAB-separated columns, 144 device units apart, the first without the
// subject prefix.
class INBOXLISTBOX : public QStyledItemDelegate {
public:
    INBOXLISTBOX(size_t prefixLength, QObject* parent) : QStyledItemDelegate(parent), m_prefixLength(prefixLength) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    size_t m_prefixLength;
};

class INBOXDLG : public QDialog {
public:
    // lib: loaded and logged on, owned by the caller.
    INBOXDLG(FMAPILIB& lib, std::string baseName, QWidget* parent = nullptr);

    const std::string& ChosenId() const { return m_chosenId; }
    bool DeleteAfterReading() const { return m_deleteAfterReading; }

    void accept() override;

private:
    void Fill(bool thisFormOnly);

    FMAPILIB& m_lib;
    std::string m_baseName;
    std::string m_prefix;
    QListWidget* m_list = nullptr;      // 1380
    QCheckBox* m_delete = nullptr;      // 1425
    std::vector<std::string> m_ids;     // row i: the message id of row i of the list
    std::string m_chosenId;
    bool m_deleteAfterReading = false;
};
