#include "shell/qt/qtplatform.h"

#include <QApplication>
#include <QFileDialog>

#include <cerrno>

#include "base/controls.h"
#include "base/errors.h"
#include "base/httpclient.h"
#include "shell/posix/posixfiles.h"
#include "shell/qt/qtext.h"
#include "shell/qt/qtnet.h"
#include "shell/web/pageserver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <algorithm>
#include <chrono>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// File names are bytes on Linux. A folder name that is not UTF-8 (a
// Latin-1 "Flüge" from an old archive) keeps its bytes through the
// program's texts (text::fromFileName, text::toFileName).
std::string nativePath(const Text& path) {
    return text::toFileName(path);
}

// The executable's own path as bytes.
std::string exePath() {
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<size_t>(n) >= path.size())
        return QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString();
    path.resize(static_cast<size_t>(n));
    return path;
}

} // namespace

void QtPlatform::beep() {
    QApplication::beep();
}

std::unique_ptr<QMessageBox> makeMessageBox(const Text& text, const Text& title, MessageIcon icon,
                                            QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(icon == MessageIcon::Stop ? QMessageBox::Critical
                                                                       : QMessageBox::NoIcon,
                                             toQt(title), toQt(text), QMessageBox::Ok, parent);
    // At least as wide as its title, with room for the title bar's buttons:
    // the title's detail (the procedure, the settings file's path) is the
    // part that would be cut off.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        const int width = box->fontMetrics().horizontalAdvance(toQt(title)) + TitleBarExtra;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    return box;
}

void QtPlatform::messageBox(const Text& text, const Text& title, MessageIcon icon) {
    makeMessageBox(text, title, icon, QApplication::activeWindow())->exec();
}

bool QtPlatform::ask(const Text& text, const Text& title) {
    const std::unique_ptr<QMessageBox> box =
        makeMessageBox(text, title, MessageIcon::None, QApplication::activeWindow());
    box->setIcon(QMessageBox::Question);
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->button(QMessageBox::Yes)->setText(QStringLiteral("&Ja"));
    box->button(QMessageBox::No)->setText(QStringLiteral("&Nein"));
    box->setDefaultButton(QMessageBox::Yes);
    return box->exec() == QMessageBox::Yes;
}

// Where the installing notes unpack the tarball: folders glidwerk* in
// ~/Programme, each with its settings file; the newest first.
std::vector<Text> QtPlatform::portableSettingsFiles() const {
    const QDir programme(QDir::home().filePath(QStringLiteral("Programme")));
    std::vector<Text> out;
    const QFileInfoList folders = programme.entryInfoList(
        {QStringLiteral("glidwerk*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    std::vector<std::pair<QDateTime, QString>> found;
    for (const QFileInfo& folder : folders) {
        const QFileInfo file(QDir(folder.filePath()).filePath(QStringLiteral("glidwerk.ini")));
        if (file.isFile())
            found.emplace_back(file.lastModified(), file.filePath());
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& f : found)
        out.push_back(fromQt(f.second));
    return out;
}

Text QtPlatform::exeDir() const {
    const std::string path = exePath();
    return text::fromFileName(std::string_view(path).substr(0, path.find_last_of('/')));
}

Text QtPlatform::exeName() const {
    const std::string path = exePath();
    std::string name = path.substr(path.find_last_of('/') + 1);
    const size_t dot = name.rfind('.');
    return text::fromFileName(dot == std::string::npos ? name : name.substr(0, dot));
}

Text QtPlatform::pathSeparator() const {
    return u"/";
}

VersionFacts QtPlatform::version() const {
    return buildVersion();
}

int64_t QtPlatform::fileLength(const Text& path) const {
    struct stat st {};
    if (path.empty() || ::stat(nativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        err::raise(errno == ELOOP ? err::LinkLoop : err::FileNotFound);
    return static_cast<int64_t>(st.st_size);
}

std::optional<FileStamp> QtPlatform::fileStamp(const Text& path) const {
    return path.empty() ? std::nullopt : files::stampOf(nativePath(path));
}

ReadResult QtPlatform::readFile(const Text& path, std::string& bytes) const {
    return files::readWhole(nativePath(path), bytes);
}

bool QtPlatform::writeFile(const Text& path, const std::string& bytes) {
    return files::writeWhole(nativePath(path), bytes);
}

std::unique_ptr<FileHold> QtPlatform::holdForWriting(const Text& path) {
    return files::holdForWriting(nativePath(path));
}

Text QtPlatform::userConfigDir() const {
    return text::fromFileName(files::userConfigFolder());
}

bool QtPlatform::makeDir(const Text& path) {
    return files::makeFolders(nativePath(path));
}

std::vector<UndoNote> QtPlatform::finishInterruptedWrite(const Text& path) {
    std::vector<UndoNote> notes;
    for (const files::UndoSkipped& s : files::finishInterruptedWrite(nativePath(path)))
        notes.push_back({s.reason, text::fromFileName(s.record)});
    return notes;
}

numbers::NumberFormat QtPlatform::numberFormat() const {
    const QLocale locale;
    numbers::NumberFormat format;
    format.decimal = fromQt(locale.decimalPoint());
    format.minus = fromQt(locale.negativeSign());
    return format;
}

SettingsCodePage QtPlatform::settingsCodePage() const {
    // Windows-1252, as the settings files of the Windows program are, unless
    // the whole file is valid UTF-8, as a Linux editor writes it.
    return SettingsCodePage{1252, true};
}

double QtPlatform::screenWidth() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() * TwipsPerPixel : 0;
}

std::vector<TwipsRect> QtPlatform::workAreas() const {
    std::vector<TwipsRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect r = screen->availableGeometry();
        areas.push_back({r.x() * TwipsPerPixel, r.y() * TwipsPerPixel, r.width() * TwipsPerPixel,
                         r.height() * TwipsPerPixel});
    }
    return areas;
}

double QtPlatform::screenHeight() const {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() * TwipsPerPixel : 0;
}

int QtPlatform::getVersionEx(OsVersionInfo& info) {
    // No Windows family here: the query succeeds and names no Windows platform.
    info.dwPlatformId = 0;
    return 1;
}

int QtPlatform::getVersionExFallback(OsVersionInfo& info) {
    return getVersionEx(info);
}

int QtPlatform::getWindowsDirectory(char* buf, int size) {
    (void)buf;
    (void)size;
    return 0; // there is none
}

Text QtPlatform::currentDir() const {
    return fromQt(QDir::toNativeSeparators(QDir::currentPath()));
}

void QtPlatform::setCurrentDir(const Text& dir) {
    if (dir.empty() || !QDir::setCurrent(toQt(dir)))
        err::raise(err::PathNotFound);
}

std::optional<Text> QtPlatform::chooseFile(const Text& title, const Text& filter) {
    const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), toQt(title),
                                                      QString(), toQt(filter));
    if (path.isEmpty())
        return std::nullopt;
    return fromQt(path);
}

void QtPlatform::launch(const Text& prefix, const Text& path, int showMode) {
    // The prefix names the Windows command interpreter's way of opening a
    // file; here no shell is involved: the path goes to the desktop's opener
    // as one argument, so blanks, quotes and shell characters stay part of
    // the file name. The show mode is left to the opened program.
    (void)prefix;
    (void)showMode;
    // A missing document is said before anything is started.
    const std::string native = nativePath(path);
    const QByteArray file(native.data(), static_cast<qsizetype>(native.size()));
    if (path.empty() || ::access(file.constData(), F_OK) != 0)
        err::raise(errno == ELOOP ? err::LinkLoop : err::FileNotFound);
    const QByteArray opener =
        QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("xdg-open")));
    if (opener.isEmpty())
        err::raise(err::NoOpener);
    char* const argv[] = {const_cast<char*>(opener.constData()),
                          const_cast<char*>(file.constData()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, opener.constData(), nullptr, nullptr, argv, environ) != 0)
        err::raise(err::NoOpener);
    // An opener that fails (no program for the type, a broken handler) says
    // so within moments; one still running after that has opened the file,
    // and is left to itself, reaped when it ends.
    for (int i = 0; i < 40; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                return;
            err::raise(err::OpenerFailed);
        }
        ::usleep(20000);
    }
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}

Text QtPlatform::openerHint(int error) const {
    if (error == err::NoOpener)
        return u"Zum Öffnen fehlt xdg-open: das Paket xdg-utils installieren.";
    if (error == err::OpenerFailed)
        return u"xdg-open fand kein Programm für diese Datei: einen Texteditor installieren "
               u"(etwa gedit, kate oder mousepad) oder einen als Standard für Textdateien wählen.";
    return Text();
}

std::unique_ptr<HttpTransport> QtPlatform::openHttp(const std::string& host, int port,
                                                    size_t maxBytes,
                                                    std::function<void(const HttpReply&)> onReply) {
    return httpOverStreams(*this, host, port, maxBytes, std::move(onReply));
}

std::unique_ptr<StreamTransport> QtPlatform::openStream(const std::string& host, int port,
                                                        StreamEvents events) {
    return qtnet::openStream(host, port, std::move(events));
}

std::unique_ptr<DatagramTransport>
QtPlatform::openDatagram(const std::string& host, int port, size_t maxBytes,
                         std::function<void(const std::string&)> onDatagram) {
    return qtnet::openDatagram(host, port, maxBytes, std::move(onDatagram));
}

std::unique_ptr<Ticker> QtPlatform::startTicker(int milliseconds, std::function<void()> tick) {
    return qtnet::startTicker(milliseconds, std::move(tick));
}

int64_t QtPlatform::steadyMilliseconds() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::unique_ptr<PageServer> QtPlatform::openPageServer(const std::string& host, int port,
                                                       std::vector<PageFile> files,
                                                       PageServerError& error) {
    return pageserver::open(host, port, std::move(files), error);
}
