#include "LanguageSwitch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>

LanguageSwitch::LanguageSwitch()
{
    // Built into the program's resources, so Lexibox needs no installed files for it.
    const bool ownLoaded = m_own.load(QStringLiteral(":/i18n/lexibox_de.qm"));
    Q_ASSERT(ownLoaded);
    Q_UNUSED(ownLoaded);
    m_qtLoaded = m_qt.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

LanguageSwitch::~LanguageSwitch()
{
    if (m_installed && QCoreApplication::instance()) {
        QCoreApplication::removeTranslator(&m_own);
        QCoreApplication::removeTranslator(&m_qt);
    }
}

void LanguageSwitch::apply(Language language)
{
    m_language = language;
    const bool german = language == Language::German;
    if (german != m_installed) {
        if (german) {
            if (m_qtLoaded)
                QCoreApplication::installTranslator(&m_qt);
            QCoreApplication::installTranslator(&m_own);
        } else {
            QCoreApplication::removeTranslator(&m_own);
            QCoreApplication::removeTranslator(&m_qt);
        }
        m_installed = german;
    }
    // The application posts the change to every window; deliver it now, so the captions have
    // changed when the switch returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}
