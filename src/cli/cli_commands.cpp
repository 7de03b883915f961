/*
 * Runs one parsed command and turns its outcome into an exit code: 0 for success, 1 for a failure,
 * 2 for an unknown command or a title that needs an index. run picks the command, and the commands
 * share the view models in m_state and write through the console. cameras and status list what
 * fetchCameras returns; control and url first go through openCamera, which loads the credentials,
 * finds one camera and checks that it can be reached. control then activates the camera, runs a
 * session on it and deactivates it.
 */
#include "cli_commands.h"

#include "camera_json.h"
#include "control_session.h"
#include "interruption.h"
#include "data/signin_repository/sign_repository.h"
#include "exceptions/auth_exception.h"
#include "exceptions/orvanto_error.h"
#include "model/camera_models/camera_axis.h"
#include "utils/secret_mask.h"
#include "utils/task.h"
#include "view_model/camera_status.h"
#include "view_model/camera_view_sequence.h"
#include "view_model/router.h"
#include "view_model/signin_form.h"

#include <QHash>
#include <QScopeGuard>

#include <algorithm>
#include <exception>

namespace {

// The JSON library does not take a QString, so the text goes in as a UTF-8 std::string.
nlohmann::ordered_json jsonText(const QString &text)
{
    return text.toStdString();
}

/// Each camera's position among those of its title, the --index that picks it.
std::vector<int> titleIndexes(const CameraList &cameras)
{
    std::vector<int> indexes;
    QHash<QString, int> seen;
    // A new title starts at 0 and the increment returns the count before it: titles A, B, A give
    // 0, 0, 1.
    for (const std::shared_ptr<Camera> &camera : cameras)
        indexes.push_back(seen[camera->title()]++);
    return indexes;
}

/// Tab-separated fields; a tab or line feed inside a field is escaped like any control character.
QString textRow(const QStringList &fields)
{
    QStringList escaped;
    for (const QString &field : fields)
        escaped << Console::escaped(field);
    return escaped.join(QLatin1Char('\t'));
}

} // namespace

CliCommands::CliCommands(Console &console)
    : m_console(console)
{
}

// Only prints; the caller still has to return its own exit code.
void CliCommands::fail(const QString &message)
{
    m_console.err(QStringLiteral("error: ") + message);
}

// The invocation is taken by value so that it lives in the coroutine and the references below hold
// across each wait. login, control and url need at least one argument, as they read the first
// without a test.
QCoro::Task<int> CliCommands::run(Invocation invocation)
{
    const QString &command = invocation.command;
    const QStringList &arguments = invocation.arguments;
    try {
        if (command == QLatin1String("login"))
            co_return co_await login(arguments.at(0));
        if (command == QLatin1String("logout"))
            co_return co_await logout();
        if (command == QLatin1String("cameras"))
            co_return co_await cameras(invocation.json, invocation.showIndex);
        if (command == QLatin1String("status"))
            co_return co_await status(arguments, invocation.json);
        if (command == QLatin1String("control"))
            co_return co_await control(arguments.at(0), invocation.index);
        if (command == QLatin1String("url")) {
            co_return co_await url(
                arguments.at(0), invocation.index, invocation.quality, invocation.reveal);
        }
    } catch (...) {
        // Takes whatever a command did not handle itself, so an exception becomes a message and
        // exit code 1.
        fail(describeException(std::current_exception()));
        co_return 1;
    }
    // Reached only when no command name matched; nothing is printed here.
    co_return 2;
}

QCoro::Task<int> CliCommands::login(QString identifier)
{
    // The password is read before either field is checked, so one attempt reports the errors of
    // both.
    const QString password = m_console.readPassword();
    const std::optional<QString> identifierError = SigninForm::validateIdentifier(identifier);
    const std::optional<QString> passwordError = SigninForm::validatePassword(password);
    if (identifierError || passwordError) {
        for (const std::optional<QString> &message : {identifierError, passwordError}) {
            if (message)
                m_console.err(*message);
        }
        co_return 1;
    }
    try {
        co_await m_state.userViewModel()->login(identifier, password);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        m_console.err(SigninForm::failureMessage(failure));
        // Thrown again only to sort it by type: a transport error adds a second line with its
        // details, and other errors have said enough above.
        try {
            std::rethrow_exception(failure);
        } catch (const TransportError &e) {
            // The request, host and cause: no query, user information, form or header in it.
            m_console.err(e.message());
        } catch (...) {
        }
        co_return 1;
    }
    m_console.out(QStringLiteral("Signed in as ") + identifier);
    co_return 0;
}

QCoro::Task<int> CliCommands::logout()
{
    // The drawer does not wait for the removal; a program that ends next must.
    co_await SignRepository().clearUserConnection();
    m_console.out(QStringLiteral("Signed out"));
    co_return 0;
}

QCoro::Task<const CameraList *> CliCommands::fetchCameras()
{
    CamerasViewModel *cameras = m_state.camerasViewModel();
    co_await cameras->fetchCameras();
    // A failed fetch is read from the view model's state, where the error is kept as an exception
    // pointer.
    if (cameras->state().hasError()) {
        m_console.err(QStringLiteral("Error: ") + describeException(cameras->state().error()));
        try {
            std::rethrow_exception(cameras->state().error());
        } catch (const AuthException &) {
            m_console.err(
                QStringLiteral("Nobody is signed in: run \"orvanto-cli login IDENTIFIER\""));
        } catch (...) {
        }
        co_return nullptr;
    }
    // Points at the list held in the view model's state, not at a copy, so it must not be kept
    // across another fetch.
    co_return &cameras->state().value();
}

QCoro::Task<int> CliCommands::cameras(bool json, bool showIndex)
{
    const CameraList *cameras = co_await fetchCameras();
    if (!cameras)
        co_return 1;
    // Counted over the whole list in its fetched order, as openCamera does when it applies an
    // index.
    const std::vector<int> indexes = titleIndexes(*cameras);
    if (json) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < cameras->size(); ++i)
            list.push_back(cameraDescription(*cameras->at(i), indexes.at(i)));
        m_console.out(QString::fromStdString(list.dump(2)));
        co_return 0;
    }
    for (std::size_t i = 0; i < cameras->size(); ++i) {
        const Camera &camera = *cameras->at(i);
        QStringList fields{
            camera.title(), camera.type(), cameraModelName(camera), camera.lan(), camera.wan()};
        // Added last, so the other columns keep their places with or without it.
        if (showIndex)
            fields << QString::number(indexes.at(i));
        m_console.out(textRow(fields));
    }
    co_return 0;
}

// Returns one card per camera in the order given; status relies on this to match cards with
// indexes.
QCoro::Task<std::vector<CameraViewModel *>> CliCommands::checkCameras(CameraList cameras)
{
    const UserState user = m_state.userViewModel()->state();
    std::vector<CameraViewModel *> cards;
    std::vector<QCoro::Task<>> checks;
    for (const std::shared_ptr<Camera> &camera : cameras) {
        CameraViewModel *card = m_state.cameraViewModel(
            std::make_shared<const CameraState>(CameraState::fromCamera(camera)));
        cards.push_back(card);
        // Started together, as a card does, and across cards.
        checks.push_back(card->checkLocalConnection(user));
        checks.push_back(card->checkRemoteConnection(user));
    }
    // The checks are already running when this loop begins, so waiting for them in turn takes
    // about as long as the slowest one, not the sum of them all.
    for (QCoro::Task<> &check : checks)
        co_await std::move(check);
    co_return cards;
}

QCoro::Task<int> CliCommands::status(QStringList titles, bool json)
{
    // The credentials come first because checkCameras copies the user state and hands it to each
    // check.
    co_await m_state.userViewModel()->fetchCredentials();
    const CameraList *all = co_await fetchCameras();
    if (!all)
        co_return 1;
    const std::vector<int> allIndexes = titleIndexes(*all);
    CameraList chosen;
    std::vector<int> indexes;
    // chosen and indexes grow together, so position i means the same camera in both. No titles
    // selects every camera, and a title given twice does not list its cameras twice.
    for (std::size_t i = 0; i < all->size(); ++i) {
        if (titles.isEmpty() || titles.contains(all->at(i)->title())) {
            chosen.push_back(all->at(i));
            indexes.push_back(allIndexes.at(i));
        }
    }
    // One unknown title fails the whole command before any connection is checked, and the first
    // one found is the one named.
    for (const QString &title : titles) {
        const bool known = std::any_of(chosen.begin(), chosen.end(),
            [&title](const std::shared_ptr<Camera> &camera) { return camera->title() == title; });
        if (!known) {
            fail(QStringLiteral("No camera titled \"%1\"").arg(title));
            co_return 1;
        }
    }

    const std::vector<CameraViewModel *> cards = co_await checkCameras(chosen);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const CameraState &state = *cards.at(i)->state();
        // A camera with no address shows an empty field in the text row, but null in the JSON.
        const QString ip = state.ip.value_or(QString());
        const QString local = connectionOutcomeName(state.localConnection);
        const QString remote = connectionOutcomeName(state.remoteConnection);
        if (!json) {
            m_console.out(
                textRow({state.camera->title(), cameraStatusText(state), ip, local, remote}));
            continue;
        }
        list.push_back({
            {"title", jsonText(state.camera->title())},
            {"index", indexes.at(i)},
            {"status", jsonText(cameraStatusText(state))},
            {"statusCode", jsonText(cameraStatusCode(cameraStatus(state)))},
            {"ip", state.ip ? jsonText(*state.ip) : nlohmann::ordered_json()},
            {"localConnection", jsonText(local)},
            {"remoteConnection", jsonText(remote)},
        });
    }
    if (json)
        m_console.out(QString::fromStdString(list.dump(2)));
    co_return 0;
}

// Null means that the reason has already been printed; the caller then returns m_openFailure as
// its exit code.
QCoro::Task<CameraViewModel *> CliCommands::openCamera(QString title, std::optional<int> index)
{
    co_await m_state.userViewModel()->fetchCredentials();
    const CameraList *all = co_await fetchCameras();
    if (!all)
        co_return nullptr;
    CameraList titled;
    for (const std::shared_ptr<Camera> &camera : *all) {
        if (camera->title() == title)
            titled.push_back(camera);
    }
    if (titled.empty()) {
        fail(QStringLiteral("No camera titled \"%1\"").arg(title));
        co_return nullptr;
    }
    if (!index && titled.size() > 1) {
        // Taking the first would act on a camera the caller may not mean.
        fail(QStringLiteral("%1 cameras are titled \"%2\"; choose one with --index:")
                 .arg(titled.size())
                 .arg(title));
        for (std::size_t i = 0; i < titled.size(); ++i) {
            const Camera &camera = *titled.at(i);
            m_console.err(QStringLiteral("  --index %1\t").arg(i)
                + textRow({camera.type(), camera.lan(), camera.wan()}));
        }
        // Marks this as a call to be repeated with an index; the other failures here leave the
        // code as it was.
        m_openFailure = 2;
        co_return nullptr;
    }
    // Without an index there is exactly one match by now, and 0 picks it. With two matches, 0 and
    // 1 are accepted and 2 is refused.
    if (index.value_or(0) >= int(titled.size())) {
        fail(QStringLiteral("Only %1 camera(s) titled \"%2\"").arg(titled.size()).arg(title));
        co_return nullptr;
    }
    CameraList picked{titled.at(index.value_or(0))};
    const std::vector<CameraViewModel *> cards = co_await checkCameras(std::move(picked));
    // The camera view works on a view model of its own, keyed by the card's state of the tap.
    const std::shared_ptr<const CameraState> tapped = cards.front()->state();
    // Stops before the caller gets a view model, so an unreachable camera is never activated.
    if (!isCameraOpenable(*tapped)) {
        fail(QStringLiteral("Camera not reachable"));
        co_return nullptr;
    }
    co_return m_state.cameraViewModel(tapped);
}

std::optional<Credentials> CliCommands::storedCredentials()
{
    // openCamera has loaded them into the user state.
    const Credentials *credentials = m_state.userViewModel()->state().credentials.valueOrNull();
    if (!credentials) {
        fail(QStringLiteral("Credentials not found"));
        return std::nullopt;
    }
    // Returned as a copy, so the caller does not depend on the user state staying unchanged.
    return *credentials;
}

QCoro::Task<int> CliCommands::control(QString title, std::optional<int> index)
{
    // From here on a signal ends the session through its leave sequence, never halfway.
    Interruption interruption;
    m_console.setInterruption(&interruption);
    // Declared after the interruption and so destroyed before it: the console loses its pointer
    // while the object still exists, whichever way this coroutine ends.
    const auto forget = qScopeGuard([this] { m_console.setInterruption(nullptr); });
    const auto interrupted = [this, &interruption] {
        // The signal is kept in the object besides being printed, since the exit code 1 alone does
        // not tell an interruption from a failure.
        m_signal = interruption.signal();
        m_console.err(QStringLiteral("orvanto-cli: interrupted by %1")
                          .arg(Interruption::signalName(interruption.signal())));
        return 1;
    };
    CameraViewModel *view = co_await openCamera(title, index);
    // Tested before the null view, so a signal that arrives while the camera is being opened is
    // reported as an interruption.
    if (interruption.isInterrupted())
        co_return interrupted();
    if (!view)
        co_return m_openFailure;
    UserViewModel *user = m_state.userViewModel();
    const std::optional<Credentials> credentials = storedCredentials();
    if (!credentials)
        co_return 1;
    // Held separately so that the camera activated here is the one deactivated below, even if the
    // view's state is replaced during the session.
    const std::shared_ptr<Camera> camera = view->state()->camera;
    bool failed = false;
    try {
        co_await activateCamera(view, *credentials, user->state(), RelayChecks::awaited);
        co_await settleDetachedTasks();
    } catch (...) {
        fail(describeException(std::current_exception()));
        // Does not return: an activation that failed halfway must still go through the
        // deactivation below. Only the session is skipped.
        failed = true;
    }
    if (!failed)
        failed = !co_await runSession(view, user, interruption);
    try {
        // Runs after a normal end, a failure and an interruption alike. Its own error makes the
        // command fail but does not stop the last wait.
        co_await deactivateCamera(camera);
    } catch (...) {
        fail(QStringLiteral("leaving the camera: ") + describeException(std::current_exception()));
        failed = true;
    }
    co_await settleDetachedTasks();
    // An interruption takes precedence over the result, so it is reported even when the session
    // itself went well.
    if (interruption.isInterrupted())
        co_return interrupted();
    co_return failed ? 1 : 0;
}

// Gives true only if every read and every command succeeded. The loop tests the interruption
// before each read, so a command under way is awaited first.
QCoro::Task<bool> CliCommands::runSession(
    CameraViewModel *view, UserViewModel *user, Interruption &interruption)
{
    ControlSession session(m_console, view, user, &interruption);
    bool failed = false;
    while (!interruption.isInterrupted()) {
        std::optional<QString> line;
        try {
            line = co_await m_console.readLine();
        } catch (...) {
            m_console.out(QStringLiteral("error: ") + describeException(std::current_exception()));
            // A failed read counts against the session but does not end it; the next line is still
            // tried.
            failed = true;
            continue;
        }
        // No value means that there are no more lines, which is a normal end.
        if (!line)
            break;
        const bool done = co_await session.run(*line);
        // A failure sticks: done, not done, done still ends as failed.
        failed = failed || !done;
    }
    // Awaited however the loop ended, before the caller deactivates the camera.
    co_await session.settleRelays();
    co_return !failed;
}

QCoro::Task<int> CliCommands::url(
    QString title, std::optional<int> index, std::optional<VideoQuality> quality, bool reveal)
{
    CameraViewModel *view = co_await openCamera(title, index);
    if (!view)
        co_return m_openFailure;
    UserViewModel *user = m_state.userViewModel();
    const std::optional<Credentials> credentials = storedCredentials();
    if (!credentials)
        co_return 1;
    const std::shared_ptr<Camera> camera = view->state()->camera;
    // The address depends on the server's model ("P7304"), which the view learns in init; read
    // it alone so the camera is neither switched on nor prepared.
    if (auto *axis = camera->as<CameraAxis>())
        co_await axis->updateAxisServerModel(*view->state(), user->state());
    // The stored quality is loaded only when the command line gave none.
    const VideoQuality chosen = quality ? *quality : co_await view->loadVideoQuality();
    const QString address
        = camera->rtspUrl(*view->state(), *credentials, videoQualityPosition(chosen));
    // The address is built with the credentials, so its passwords are masked unless the caller
    // asked to reveal them.
    m_console.out(reveal ? address : maskUrlPasswords(address));
    co_return 0;
}
