/*
 * Moves texts between the page's edits and the user's details: OnInitDialog fills the edits and
 * StoreDetails writes them back on Next and Back. On Next, LogoImports then reads the logo's name
 * from the details, not from the edit, so the storing has to come first. A failed import leaves
 * the page open, with its messages kept in m_logoFailures for the next try.
 */
#include "app/ui/detailspage.h"

#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "app/model/wizardstrings.h"
#include "document/browseimagefile.h"
#include "document/core/userdetails.h"
#include "document/picturefilelist.h"
#include "platform/uiservices/uiservices.h"

using namespace detailspageids;

namespace {

constexpr CONTROLTEMPLATE kTemplate[] = {
    {Name, CONTROLKIND::Edit, "", 180, 18, 160, 15},
    {Address, CONTROLKIND::MultiLineEdit, "", 180, 38, 160, 60},
    {Tel, CONTROLKIND::Edit, "", 180, 108, 160, 15},
    {Fax, CONTROLKIND::Edit, "", 180, 133, 160, 15},
    {EMail, CONTROLKIND::Edit, "", 180, 154, 160, 15},
    {Logo, CONTROLKIND::Edit, "", 180, 173, 160, 15},
    {Browse, CONTROLKIND::Button, "&Browse", 290, 190, 50, 15},
    {-1, CONTROLKIND::StaticRight, "Name", 107, 20, 70, 10},
    {-1, CONTROLKIND::StaticRight, "Address", 107, 40, 70, 10},
    {-1, CONTROLKIND::StaticRight, "Telephone", 107, 110, 70, 10},
    {-1, CONTROLKIND::StaticRight, "Fax", 121, 136, 56, 10},
    {-1, CONTROLKIND::StaticRight, "EMail Address", 107, 157, 70, 10},
    {-1, CONTROLKIND::StaticRight, "Logo filename", 113, 176, 64, 10},
    {-1, CONTROLKIND::Static,
     "Enter your details for the customization of the forms library\nThe data that you enter in these fields will "
     "appear on your customized forms",
     8, 7, 92, 54},
    {-1, CONTROLKIND::Static, "(Press Ctrl+Enter for a new line)", 124, 54, 53, 35},
    {pageids::Next, CONTROLKIND::DefaultButton, "&Next >>", 96, 259, 35, 15},
    {pageids::Back, CONTROLKIND::Button, "<< &Back", 51, 259, 35, 15, true},
    {pageids::Cancel, CONTROLKIND::Button, "Cancel", 5, 259, 35, 15},
    {pageids::Finish, CONTROLKIND::Button, "&Finish", 141, 259, 35, 15, true},
    {-1, CONTROLKIND::Static, "Win a weekend for two in the country! Pick the competition survey form listed under "
     "COMPETITION on the next page.", 8, 75, 107, 53},
    {-1, CONTROLKIND::Static,
     "Your details will be automatically added to the form.  You can then use Lathwork to distribute executable "
     "copies to your contacts and each contact returns their form to us.",
     8, 132, 108, 54},
    {-1, CONTROLKIND::Static, "The person whose contacts return the most completed survey forms wins the prize.",
     8, 190, 107, 38},
    {Picture, CONTROLKIND::OwnerDraw, "Win", 190, 207, 130, 67},
};

// The promotional picture: a prize ribbon drawn in code, shown the same in every state.
class PRIZEPICTURE : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    // The base class's painting is not called, which is why no frame, focus mark or pressed look
    // appears.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.fillRect(rect(), QColor(0, 0, 128));
        painter.setRenderHint(QPainter::Antialiasing);
        // All sizes follow the button's. At 200 by 100 pixels the area is 199 by 99, so the radius
        // is 29.7 and the centre lies 50.25 from the left.
        const qreal radius = std::min(area.width(), area.height()) * 0.3;
        const QPointF centre(area.left() + area.width() * 0.25, area.center().y());
        painter.setBrush(QColor(220, 170, 0));
        painter.setPen(QPen(QColor(255, 230, 120), 2));
        painter.drawEllipse(centre, radius, radius);
        painter.setPen(Qt::white);
        QFont big = font();
        big.setBold(true);
        big.setPixelSize(int(area.height() * 0.3));
        painter.setFont(big);
        // The text is centred in the part to the right of the circle: in the same example the
        // circle ends near 80 and this rectangle begins near 90.
        painter.drawText(QRectF(area.left() + area.width() * 0.45, area.top(), area.width() * 0.55, area.height()),
                         Qt::AlignCenter, text());
    }
};

}  // namespace

DETAILSPAGE::DETAILSPAGE(WIZARDFRAME* frame) : WIZARDPAGE(frame) {}

std::span<const CONTROLTEMPLATE> DETAILSPAGE::Template() const
{
    return kTemplate;
}

QWidget* DETAILSPAGE::CreateOwnerDraw(const CONTROLTEMPLATE& control, QWidget* parent)
{
    // The parent widget owns the picture and deletes it with itself.
    auto* picture = new PRIZEPICTURE(QString::fromLatin1(control.text), parent);
    // Tab passes over the picture, and a click on it leaves the focus in the edit being typed in.
    picture->setFocusPolicy(Qt::NoFocus);
    return picture;
}

void DETAILSPAGE::OnInitDialog()
{
    if (m_details) {
        const std::pair<int, unsigned> texts[] = {{Name, detailids::Name},
                                                  {Address, detailids::Address},
                                                  {Tel, detailids::Tel},
                                                  {Fax, detailids::Fax},
                                                  {EMail, detailids::EMail}};
        for (const auto& [id, stringId] : texts) {
            // New in each round, so that one edit's text cannot carry over into the next when
            // GetText finds nothing.
            std::string value;
            m_details->GetText(stringId, value);
            SetItemText(id, value);
        }
        std::string logo;
        m_details->GetImage(detailids::Logo, logo);
        SetItemText(Logo, logo);
    }
    FocusItem(Name);
}

void DETAILSPAGE::StoreDetails()
{
    if (!m_details)
        return;
    m_details->SetText(detailids::Name, GetItemText(Name));
    m_details->SetText(detailids::Address, GetItemText(Address));
    m_details->SetText(detailids::Tel, GetItemText(Tel));
    m_details->SetText(detailids::Fax, GetItemText(Fax));
    m_details->SetText(detailids::EMail, GetItemText(EMail));
    m_details->SetImage(detailids::Logo, GetItemText(Logo));
}

void DETAILSPAGE::OnBrowse()
{
    std::string path, extension;
    // When no file is chosen the edit keeps its text. A chosen path goes into the edit only; it
    // reaches the details in StoreDetails and is tried on Next.
    if (BrowseImageFile(&path, &extension)) {
        SetItemText(Logo, path);
        FocusItem(Logo);
    }
}

bool DETAILSPAGE::LogoImports()
{
    std::string logo;
    // Missing details, no stored image and an empty name all count as success, so the page can be
    // left without a logo.
    if (!m_details || !m_details->GetImage(detailids::Logo, logo) || logo.empty())
        return true;
    // Tried here, while the user can still change it: the previews and the merge show nothing.
    bool imported = false;
    std::vector<MESSAGECAPTURE::Message> said;
    {
        // The inner scope ends the capture before anything is shown; inside it, the messages sent
        // to Services() below would be captured again. They are copied to said because the
        // capture's own list goes with it.
        MESSAGECAPTURE capture;
        imported = PictureFiles().FindOrImport(logo) != nullptr;
        said = capture.Messages();
    }
    // A failure that says nothing this time takes the messages kept from an earlier failure of the
    // same name.
    if (!imported && said.empty())
        if (const auto it = m_logoFailures.find(logo); it != m_logoFailures.end())
            said = it->second;
    // Still nothing to show, so the general text is used; a refusal thus has at least one message.
    if (!imported && said.empty()) {
        const std::string text = WizardStrings().Load(detailspagestrings::LogoUnusable);
        said.push_back(MESSAGECAPTURE::Message{text, ui::MB_OK, detailspagestrings::LogoUnusable});
    }
    // A picture that imports with a warning shows it too.
    for (const MESSAGECAPTURE::Message& message : said)
        ui::Services().MessageBox(message.text, message.type, message.stringId);
    if (imported)
        return true;
    // Moved only after the loop above has shown the messages. The general text is kept too, so a
    // later silent failure of this name repeats it.
    m_logoFailures[logo] = std::move(said);
    FocusItem(Logo);
    // With the whole name selected, typing replaces it at once.
    if (auto* edit = ItemAs<QLineEdit>(Logo))
        edit->selectAll();
    return false;
}

void DETAILSPAGE::OnCommand(int id)
{
    switch (id) {
    case pageids::Next:
        // LogoImports reads the stored name, so it would test the previous one if this came later.
        StoreDetails();
        if (LogoImports())
            EndDialog(id);
        break;
    case pageids::Back:
        // Back does not try the logo: an unusable name is stored as it stands and is tested when
        // Next is pressed.
        StoreDetails();
        EndDialog(id);
        break;
    case Browse:
        OnBrowse();
        break;
    default:
        WIZARDPAGE::OnCommand(id);
        break;
    }
}
