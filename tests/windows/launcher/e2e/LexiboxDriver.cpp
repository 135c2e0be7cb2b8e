// Loaded into the real lexibox program (LD_PRELOAD) by the end-to-end test. Once the program's
// event loop runs, it works the windows as a user would: runs each tool once, switches to German
// and back, records what the windows show in a JSON report and presses "Exit".
//
//   LEXIBOX_E2E_REPORT=FILE        where the report goes (without it the library does nothing)
//   LEXIBOX_E2E_SCREENSHOTS=DIR    also save lexibox.png and texttools.png there (the README's pictures)

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <functional>
#include <stdexcept>

namespace {

const char kArticle[] =
    "A good article answers one question. It names the question in its first sentence! Every sentence "
    "should stand on its own. Then the sentences can be mixed into new variants. Short sentences help "
    "the reader. Do you write for readers or for search engines?";

// Thrown when a window, control or text isn't found; Run turns its message into the report's
// "error" entry.
struct DriverError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Hidden windows are found too, which lets Drive get hold of the tool windows before they are
// opened.
QWidget *Window(const char *name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name))
            return w;
    throw DriverError(std::string("no window ") + name);
}

template <class T = QWidget>
T *Control(QWidget *window, const char *name)
{
    // The search goes through all levels of children and needs both name and type to match, so a
    // control of another class counts as missing.
    if (T *found = window->findChild<T *>(QLatin1String(name)))
        return found;
    throw DriverError(std::string("no control ") + name + " in " + window->objectName().toStdString());
}

void Click(QWidget *window, const char *name)
{
    QTest::mouseClick(Control(window, name), Qt::LeftButton);
}

QString Text(QWidget *window, const char *name)
{
    QWidget *control = Control(window, name);
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    // The raw text keeps characters such as no-break spaces that toPlainText would replace; only
    // the paragraph separators are turned into line breaks, to make lines comparable.
    if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        return memo->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
    throw DriverError(std::string("no text on ") + name);
}

// Clicks a button that opens a modal window and works in that window while it is open; the
// window is closed afterwards, as the user's click on its close button would.
void InModal(QWidget *window, const char *button, const std::function<void(QWidget *)> &work)
{
    std::exception_ptr failure;
    bool opened = false;
    // Queued before the click, because a modal window runs its own event loop inside the click
    // handler: Click doesn't return until the window closes, and only this timer can work in it
    // meanwhile.
    QTimer::singleShot(0, qApp, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        opened = modal != nullptr;
        if (!modal)
            return;
        // An exception must not travel through Qt's event loop. It is kept here, the window is
        // closed all the same so that Click can return, and the exception is thrown again after
        // that.
        try {
            work(modal);
        } catch (...) {
            failure = std::current_exception();
        }
        modal->close();
    });
    Click(window, button);
    if (failure)
        std::rethrow_exception(failure);
    if (!opened)
        throw DriverError(std::string(button) + " opened no modal window");
}

void ClickHeader(QTableView *view, int column)
{
    // A header takes its mouse events on its viewport. The point lies 10 pixels inside the
    // section, since a press on the border would resize the column instead of sorting.
    QHeaderView *header = view->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
}

// Joins the first and third column of each row, as in "the|3"; a table shorter than count gives
// just the rows it has.
QJsonArray Rows(QTableView *view, int count)
{
    QJsonArray rows;
    for (int r = 0; r < qMin(count, view->model()->rowCount()); ++r)
        rows.append(view->model()->index(r, 0).data().toString() + u'|' + view->model()->index(r, 2).data().toString());
    return rows;
}

// The captions the test compares, from all three windows.
QJsonObject Captions(QWidget *launcher, QWidget *article, QWidget *keyword)
{
    QJsonObject c;
    c["launcher.BitBtn1"] = Text(launcher, "BitBtn1");
    c["launcher.Label3"] = Text(launcher, "Label3");
    c["article.Label4"] = Text(article, "Label4");
    c["article.TabSheet3"] = Control<QTabWidget>(article, "PageControl1")->tabText(2);
    c["article.BitBtn1"] = Text(article, "BitBtn1");
    // isHidden tells whether the label itself was hidden. isVisible would be false whenever the
    // article window is closed, as it is when Drive calls this.
    c["article.hint"] = !Control(article, "Label1")->isHidden();
    c["keyword.Label2"] = Text(keyword, "Label2");
    c["keyword.BitBtn3"] = Text(keyword, "BitBtn3");
    c["advert"] = Text(launcher, "Memo1").section(u'\n', 0, 0);
    return c;
}

void SaveScreenshots(const QString &dir, QWidget *launcher, QWidget *article, QWidget *keyword)
{
    launcher->grab().save(QDir(dir).filePath(QStringLiteral("lexibox.png")));
    const QPixmap left = article->grab();
    const QPixmap right = keyword->grab();
    // The two windows stand side by side with a 16 pixel gap: widths of 600 and 400 give a picture
    // 1016 wide, with the right one starting at 616. The fill shows in the gap and below the
    // shorter window.
    QPixmap both(left.width() + 16 + right.width(), qMax(left.height(), right.height()));
    both.fill(launcher->palette().color(QPalette::Window).darker(110));
    QPainter painter(&both);
    painter.drawPixmap(0, 0, left);
    painter.drawPixmap(left.width() + 16, 0, right);
    // Painting must be finished before the pixmap is saved.
    painter.end();
    both.save(QDir(dir).filePath(QStringLiteral("texttools.png")));
}

// The order of steps matters: the start captions are read before anything is clicked, the tools
// fill their fields next, and only then does the language change, so the later readings show
// whether that work survived. A missing control ends the run with an exception.
QJsonObject Drive()
{
    QWidget *launcher = Window("Form1");
    QWidget *article = Window("Form4");
    QWidget *keyword = Window("Form5");
    QJsonObject report;
    report["title"] = launcher->windowTitle();
    report["startEnglishChecked"] = Control<QRadioButton>(launcher, "RadioGroup1Item0")->isChecked();
    report["start"] = Captions(launcher, article, keyword);

    InModal(launcher, "BitBtn1", [&](QWidget *modal) {
        report["articleOpened"] = modal == article;
        // The article gets in by way of the clipboard, so the text must be there before BitBtn4 is
        // clicked.
        QApplication::clipboard()->setText(QString::fromLatin1(kArticle));
        Click(article, "BitBtn4");
        Click(article, "BitBtn1");
        report["mixed"] = Text(article, "Memo4");
        report["mixCount"] = Control<QSpinBox>(article, "SpinEdit1")->value();
        auto *tabs = Control<QTabWidget>(article, "PageControl1");
        tabs->setCurrentIndex(1);
        Click(article, "BitBtn2");
        report["words"] = Text(article, "Label8");
        report["sentences"] = Text(article, "Label9");
        // Memo4 is read a second time because the statistics change it; "mixed" had to be taken
        // before BitBtn2.
        report["mixedAfterStatistics"] = Text(article, "Memo4");
        tabs->setCurrentIndex(2);
        Click(article, "BitBtn5");
        auto *list = Control<QTableView>(article, "ListView1");
        report["wordRows"] = list->model()->rowCount();
        ClickHeader(list, 2);
        // The second click turns the order round, which puts the highest counts into the three
        // rows read next.
        ClickHeader(list, 2);
        report["topWords"] = Rows(list, 3);
    });
    // Read after InModal has returned, since the window is still open while the lambda runs.
    report["articleClosed"] = !article->isVisible();

    InModal(launcher, "BitBtn2", [&](QWidget *modal) {
        report["keywordOpened"] = modal == keyword;
        auto *keywords = Control<QPlainTextEdit>(keyword, "Memo1");
        keywords->setFocus();
        // Return after each word gives one keyword per line.
        for (const char *word : {"cheap", "hotel", "rome"}) {
            QTest::keyClicks(keywords, QString::fromLatin1(word));
            QTest::keyClick(keywords, Qt::Key_Return);
        }
        Click(keyword, "BitBtn1");
        report["pairs"] = Text(keyword, "Memo2");
        auto *pairs = Control<QPlainTextEdit>(keyword, "Memo2");
        QTextCursor cursor = pairs->textCursor();
        // Selects from the start to the end of the first block, without its line break, so that
        // the copy can be told from one of the whole memo.
        cursor.setPosition(0);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        pairs->setTextCursor(cursor);
        Click(keyword, "BitBtn3");
        report["copied"] = QApplication::clipboard()->text();
    });

    Click(launcher, "RadioGroup1Item1");
    report["german"] = Captions(launcher, article, keyword);
    report["articleAfterGerman"] = Text(article, "Memo1");
    report["pairsAfterGerman"] = Text(keyword, "Memo2");
    Click(launcher, "RadioGroup1Item0");
    report["english"] = Captions(launcher, article, keyword);
    report["articleAfterEnglish"] = Text(article, "Memo1");

    // Taken last, when the captions are English again and the tools still hold their results.
    const QString shots = qEnvironmentVariable("LEXIBOX_E2E_SCREENSHOTS");
    if (!shots.isEmpty())
        SaveScreenshots(shots, launcher, article, keyword);
    return report;
}

// Opening for writing empties the file, so a report never mixes with an older one.
void Write(const QJsonObject &report)
{
    QFile file(qEnvironmentVariable("LEXIBOX_E2E_REPORT"));
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(report).toJson());
}

void Run()
{
    QWidget *launcher = nullptr;
    try {
        launcher = Window("Form1");
        Write(Drive());
    } catch (const std::exception &e) {
        QJsonObject failed;
        failed["error"] = QString::fromStdString(e.what());
        Write(failed);
        // Ends the event loop with a code of its own; otherwise the program would stay open until
        // the test's time limit.
        QCoreApplication::exit(3);
        return;
    }
    // Clicked after the report is written, because the program may be gone once this click has
    // been handled.
    Click(launcher, "BitBtn3");  // Exit: the program ends as a user's click ends it
}

void Start()
{
    if (qEnvironmentVariableIsEmpty("LEXIBOX_E2E_REPORT"))
        return;
    // Runs once the program's own start-up is done and its event loop turns.
    QTimer::singleShot(0, qApp, &Run);
}

} // namespace

// Qt calls Start while the application object is being constructed, when no windows exist yet;
// hence the zero timer in Start.
Q_COREAPP_STARTUP_FUNCTION(Start)
