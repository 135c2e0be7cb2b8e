// The picture buttons over the browser, the source view and the follow box's popup menu.
#include "MainWindow.h"

#include "Browser.h"
#include "ComboAddressBox.h"
#include "CommandLine.h"
#include "Engine.h"
#include "MessagePresenter.h"
#include "TextEditBox.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QUrl>

// BitBtn3, BitBtn4, BitBtn7: the address box shows where the browser went; after an error
// it keeps what it showed.
void MainWindow::navigateAndShow(void (Browser::*operation)())
{
    guarded([&] {
        (m_browser.*operation)();
        m_address->setText(m_browser.LocationURL());
    });
}

void MainWindow::showHistorySteps()
{
    m_backButton->setEnabled(m_browser.canGoBack());
    m_forwardButton->setEnabled(m_browser.canGoForward());
}

void MainWindow::BitBtn3Click() { navigateAndShow(&Browser::GoBack); }
void MainWindow::BitBtn4Click() { navigateAndShow(&Browser::GoForward); }
void MainWindow::BitBtn7Click() { navigateAndShow(&Browser::GoHome); }

// BitBtn5 stops the page's loading only; a run goes on (StopRequested is the Stop button's).
void MainWindow::BitBtn5Click() { guarded([this] { m_browser.Stop(); }); }
void MainWindow::BitBtn6Click() { guarded([this] { m_browser.Refresh(); }); }
void MainWindow::BitBtn8Click() { guarded([this] { m_browser.GoSearch(); }); }

// Switches between the browser and the page's source, read afresh each time it is shown.
void MainWindow::BitBtn9Click()
{
    if (m_sourceViewShown) {
        m_browserView->show();
        m_sourceEdit->hide();
        m_sourceViewShown = false;
        return;
    }
    m_sourceBox->clear();
    m_browserView->hide();
    // A source too large for the box still shows what fitted.
    guarded([this] { engine().AppendPageSource(*m_sourceBox); });
    m_sourceEdit->show();
    m_sourceViewShown = true;
}

void MainWindow::BitBtn12Click()
{
    guarded([this] {
        m_scriptBox->append(CommandLine::compose(QStringLiteral("SurfToFollowUrlOnly"), {m_browser.LocationURL()}));
    });
}

void MainWindow::BitBtn13Click()
{
    guarded([this] { m_followBox->append(m_browser.LocationURL()); });
}

void MainWindow::followBoxMenuRequested(const QPoint &pos)
{
    // The line under the mouse, not the one holding the text cursor.
    const QTextBlock block = m_followEdit->cursorForPosition(pos).block();
    m_followPopupLine = block.isValid() ? m_followBox->line(block.blockNumber()) : QString();
    m_followPopup->popup(m_followEdit->viewport()->mapToGlobal(pos));
}

void MainWindow::Visiturlwithinternbrowser1Click()
{
    const QString url = m_followPopupLine;
    if (!url.isEmpty())
        guarded([&] { engine().VisitUrl(url); });
}

void MainWindow::Visiturlwithstandardbrowser1Click()
{
    if (!m_followPopupLine.isEmpty())
        m_opener->openUrl(QUrl::fromUserInput(m_followPopupLine));
}
