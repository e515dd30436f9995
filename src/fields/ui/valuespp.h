// The value list page: a field's list of permitted values, edited one entry at a time (added at
// the end, inserted, changed, deleted, moved), whether other values may be typed, and the
// field's default value. A property sheet holds it; its owner gives it the list, the data type
// and the auto-increment counter before it is first shown, and asks KillActive before leaving it.
#pragma once

#include <QWidget>
#include <cstdint>
#include <map>

class DATATYPE;
class LISTBOXVALUES;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class VALUESPP : public QWidget {
    Q_OBJECT
public:
    // The controls, by their ids; each is also named by its id in decimal.
    enum ControlId : int {
        List = 1070,
        Entry = 1061,
        AddButton = 1308,
        InsertButton = 1309,
        ChangeButton = 1067,
        DeleteButton = 1068,
        UpButton = 1069,
        DownButton = 1071,
        OtherValues = 1307,     // checked: other values may be typed
        AddingNote = 1403,      // shown only while adding
        DefaultChecked = 1240,  // the check box types' default
        DefaultUnchecked = 1241,
        DefaultText = 1375,
        AutoIncrement = 1374,
        ClearDefault = 1065,
    };
    enum class Mode { Browsing = 1, Changing = 2, Adding = 3, Inserting = 4 };

    static constexpr int kEntryLimit = 100;  // characters of one value

    explicit VALUESPP(QWidget* parent = nullptr);
    ~VALUESPP() override;

    // Before the page is first shown. Without a list (or a type) the list controls stay
    // disabled; without a type the default value is not edited.
    void SetList(LISTBOXVALUES* values) { m_values = values; }
    void SetDataType(DATATYPE* type) { m_type = type; }
    void SetCounter(uint32_t counter) { m_counter = counter; }

    // The list controls all at once; while disabled nothing of the list is edited.
    void EnableList(bool enable);
    bool IsListEnabled() const { return m_enabled; }

    // Whether the page may be left: takes the default value and ends an open entry, and
    // answers false (after saying why) when either is refused.
    bool KillActive();

    Mode GetMode() const { return m_mode; }
    QWidget* Control(int id) const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void OnInitDialog();
    void OnShowWindow(bool show);

    void OnAdd();
    void OnInsert();
    void OnChange();
    void OnDelete();
    void OnMove(int step);
    void OnOtherValues(bool checked);
    void OnClearDefault();

    // The entry as it is typed: taken into the list, or dropped.
    bool Commit();
    void CancelEntry();
    void OnTab();
    // Whether a key is the page's own while it is pressed: then it is handled here.
    bool IsPageKey(int key) const;
    void OnKey(int key);

    void OpenEntry(Mode mode, bool empty);
    void ShowSelection();
    void Select(int index);
    int Selection() const;
    void UpdateButtons();
    void EnableListControls(bool enable);
    bool HasEditableList() const { return m_values && m_type; }
    void SetAddCaption(unsigned stringId);

    void ArrangeDefaultControls();
    void FillDefaultControls();
    bool ApplyDefault();
    // The values that the type rejects say so once.
    void CheckValues();

    LISTBOXVALUES* m_values = nullptr;
    DATATYPE* m_type = nullptr;
    uint32_t m_counter = 0;
    bool m_enabled = true;
    Mode m_mode = Mode::Browsing;
    bool m_initialized = false;
    bool m_shown = false;           // as the page itself was last shown or hidden
    bool m_defaultEditable = false; // the type gave a default text to edit

    QListWidget* m_list = nullptr;
    QLineEdit* m_entry = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_change = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QCheckBox* m_otherValues = nullptr;
    QLabel* m_addingNote = nullptr;
    QRadioButton* m_checked = nullptr;
    QRadioButton* m_unchecked = nullptr;
    QLineEdit* m_defaultText = nullptr;
    QCheckBox* m_autoIncrement = nullptr;
    QPushButton* m_clearDefault = nullptr;
    QLabel* m_defaultLabel = nullptr;
    std::map<int, QWidget*> m_controls;
};
