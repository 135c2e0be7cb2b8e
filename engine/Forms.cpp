/*
 * Passes the form commands straight to the browser, keeping no state here.
 */
#include "Engine.h"

void Engine::FillTextInBrowser(const QString &name, const QString &text)
{
    m_browser.setFormControlValue(name, text);
}

void Engine::ClickOnButtonInBrowser(const QString &name)
{
    m_browser.clickFormControl(name);
}
