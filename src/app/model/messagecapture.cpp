/*
 * Stores each message box request in a list and answers it at once, while the other requests
 * handled here go straight to the services that were current at construction. ShowOnOuter later
 * replays the list on those services and leaves it unchanged.
 */
#include "app/model/messagecapture.h"

// m_outer is declared before m_scope, so Services() is read before this object is installed and
// cannot yield the capture itself.
MESSAGECAPTURE::MESSAGECAPTURE() : m_outer(ui::Services()) {}

MESSAGECAPTURE::~MESSAGECAPTURE() = default;

int MESSAGECAPTURE::MessageBox(const std::string& text, unsigned type, unsigned stringId)
{
    m_messages.push_back(Message{text, type, stringId});
    return ui::FirstButton(type);
}

void MESSAGECAPTURE::ShowOnOuter() const
{
    for (const Message& message : m_messages)
        m_outer.MessageBox(message.text, message.type, message.stringId);
}

bool MESSAGECAPTURE::GetOpenFileName(const std::string& title, const std::string& directory,
                                     const std::string& filter, std::string& path)
{
    return m_outer.GetOpenFileName(title, directory, filter, path);
}

bool MESSAGECAPTURE::GetSaveFileName(const std::string& title, const std::string& directory,
                                     const std::string& filter, std::string& path)
{
    return m_outer.GetSaveFileName(title, directory, filter, path);
}

int64_t MESSAGECAPTURE::NowSeconds()
{
    return m_outer.NowSeconds();
}

uint32_t MESSAGECAPTURE::Random()
{
    return m_outer.Random();
}
