/*
 * Turns typing into task suggestions. inputChanged() cancels earlier work and either settles the
 * text at once or stores a snapshot and starts a pause; send() then asks the client, and
 * replyFinished() resolves the draft for present(), which fills the editable fields that accept()
 * returns. Cancelling raises m_generation and clears m_request, so a late timer or reply no longer
 * matches and is ignored. The analysed and dismissed texts are remembered to avoid asking about
 * them again, and a rejected pair of key and model blocks requests until one of them changes.
 */
#include "TaskSuggestionController.h"

#include "AIConfig.h"
#include "AIDate.h"
#include "AIError.h"
#include "GenerativeClient.h"
#include "GenerativeReply.h"
#include "TaskDraft.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTimer>

namespace {

class QtPauseTimer final : public TaskSuggestionController::PauseTimer
{
public:
    QtPauseTimer() { m_timer.setSingleShot(true); }

    void start(int milliseconds, std::function<void()> fire) override
    {
        m_timer.stop();
        // Drops the callback of the previous start; otherwise connections would pile up and one
        // timeout would run the old callbacks as well.
        QObject::disconnect(&m_timer, nullptr, nullptr, nullptr);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(fire));
        // Precise: the pause is part of what the user feels, and 1.2 s is short.
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.start(milliseconds);
    }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
};

} // namespace

// A null timer or an empty calendar source selects the default. The calendar is kept as a
// function, so each request can read the one in force at that time.
TaskSuggestionController::TaskSuggestionController(AIConfig* config, GenerativeClient* client,
    std::unique_ptr<PauseTimer> timer, CalendarSource calendar, QObject* parent)
    : QObject(parent)
    , m_config(config)
    , m_client(client)
    , m_timer(timer ? std::move(timer) : std::make_unique<QtPauseTimer>())
    , m_calendar(calendar ? std::move(calendar) : CalendarSource(&Calendar::current))
{
    // A changed key or model may be a good one: the rejection is forgotten.
    connect(m_config, &AIConfig::apiKeyChanged, this, &TaskSuggestionController::refreshKeyNotice);
    connect(m_config, &AIConfig::modelChanged, this, &TaskSuggestionController::refreshKeyNotice);
    connect(m_config, &AIConfig::enabledChanged, this, &TaskSuggestionController::refreshKeyNotice);
    // Sets the first notice, since the signals report only later changes.
    refreshKeyNotice();
}

// Wraps a copy of the given calendar, so every request sees that same one.
TaskSuggestionController::TaskSuggestionController(AIConfig* config, GenerativeClient* client,
    std::unique_ptr<PauseTimer> timer, const Calendar& calendar, QObject* parent)
    : TaskSuggestionController(
        config, client, std::move(timer), CalendarSource([calendar] { return calendar; }), parent)
{ }

TaskSuggestionController::~TaskSuggestionController()
{
    m_timer->stop();
    if (m_request) {
        // Disconnected before the deletion, so that nothing the reply emits on its way out reaches
        // a controller being destroyed.
        disconnect(m_request, nullptr, this, nullptr);
        delete m_request;
    }
}

// --- Draft fields.

void TaskSuggestionController::setDraftTitle(const QString& title)
{
    // An equal value emits nothing, so a view that writes back what it was just told does not
    // start a loop. The other setters follow the same rule.
    if (title == m_draftTitle)
        return;
    m_draftTitle = title;
    Q_EMIT draftChanged();
}

void TaskSuggestionController::setDraftNote(const QString& note)
{
    if (note == m_draftNote)
        return;
    m_draftNote = note;
    Q_EMIT draftChanged();
}

void TaskSuggestionController::setDraftDueDate(const std::optional<QDateTime>& day)
{
    if (day == m_draftDueDate)
        return;
    m_draftDueDate = day;
    Q_EMIT draftChanged();
}

void TaskSuggestionController::setDraftReminderAt(const std::optional<QDateTime>& reminder)
{
    if (reminder == m_draftReminderAt)
        return;
    m_draftReminderAt = reminder;
    Q_EMIT draftChanged();
}

void TaskSuggestionController::setDraftListId(const std::optional<QUuid>& listId)
{
    if (listId == m_draftListId)
        return;
    m_draftListId = listId;
    Q_EMIT draftChanged();
}

// --- Observed state.

void TaskSuggestionController::setSuggestion(const std::optional<ResolvedSuggestion>& suggestion)
{
    if (suggestion == m_suggestion)
        return;
    m_suggestion = suggestion;
    Q_EMIT stateChanged();
}

void TaskSuggestionController::setAnalyzing(bool analyzing)
{
    if (analyzing == m_analyzing)
        return;
    m_analyzing = analyzing;
    Q_EMIT stateChanged();
}

void TaskSuggestionController::clearDraft()
{
    // Noted before the fields are emptied, so that clearing five of them gives one signal, and
    // clearing an empty draft gives none.
    const bool changed = !m_draftTitle.isEmpty() || !m_draftNote.isEmpty() || m_draftDueDate
        || m_draftReminderAt || m_draftListId;
    m_draftTitle.clear();
    m_draftNote.clear();
    m_draftDueDate.reset();
    m_draftReminderAt.reset();
    m_draftListId.reset();
    if (changed)
        Q_EMIT draftChanged();
}

void TaskSuggestionController::clearVisible()
{
    setSuggestion(std::nullopt);
    setAnalyzing(false);
    clearDraft();
}

void TaskSuggestionController::present(const ResolvedSuggestion& suggestion)
{
    setSuggestion(suggestion);
    m_draftTitle = suggestion.title;
    m_draftNote = suggestion.note;
    m_draftDueDate = suggestion.dueDate;
    m_draftReminderAt = suggestion.reminderAt;
    m_draftListId = suggestion.listId;
    // Rises with each presentation, even when the suggestion equals the one already shown.
    ++m_suggestionToken;
    Q_EMIT draftChanged();
    // setSuggestion() may have emitted this already, but before the token rose, and for an equal
    // suggestion it emits nothing.
    Q_EMIT stateChanged();
}

// --- The request.

bool TaskSuggestionController::keyStillRejected() const
{
    // Both parts must match: the rejection holds for this key with this model. Once
    // refreshKeyNotice() has seen a different pair it forgets the rejection, so returning to the
    // old pair allows a new attempt.
    return m_keyRejected && m_keyRejected->apiKey == m_config->apiKey()
        && m_keyRejected->model == m_config->effectiveModel();
}

void TaskSuggestionController::refreshKeyNotice()
{
    if (m_keyRejected && !keyStillRejected())
        m_keyRejected.reset();
    KeyNotice notice = KeyNotice::none;
    // A malformed key takes precedence over a rejection and is reported only while the feature is
    // on and a key is present.
    if (m_config->isEnabled() && m_config->hasKey()
        && !AIConfig::isWellFormedKey(m_config->apiKey()))
        notice = KeyNotice::malformed;
    else if (m_keyRejected)
        notice = KeyNotice::rejected;
    if (notice == m_keyNotice)
        return;
    m_keyNotice = notice;
    Q_EMIT stateChanged();
}

void TaskSuggestionController::cancelPending()
{
    m_timer->stop();
    m_pending.reset();
    // A new generation: whatever the old request still reports is not ours any more.
    ++m_generation;
    if (m_request) {
        // The member is cleared and the connection cut before cancel(), because cancel() emits
        // finished() at once and would otherwise lead back into replyFinished().
        GenerativeReply* request = m_request;
        m_request = nullptr;
        disconnect(request, nullptr, this, nullptr);
        request->cancel();
        request->deleteLater();
        // The request it stood for is gone; nothing is in flight until the next pause ends.
        setAnalyzing(false);
    }
}

// Sorts each change of the text in a fixed order: feature off or key unusable, too short,
// dismissed, already analysed, and otherwise new. Only new text starts a pause and can lead to a
// request. Earlier work is cancelled in every case, so the pause runs from the latest change.
void TaskSuggestionController::inputChanged(
    const QString& text, const QList<CategoryInfo>& categories, const QDateTime& now)
{
    const QString trimmed = text.trimmed();
    cancelPending();

    if (!m_config->isEnabled() || !m_config->hasKey() || keyStillRejected()
        || m_keyNotice == KeyNotice::malformed) {
        clearVisible();
        return;
    }
    if (graphemeCount(trimmed) < minimumCharacters) {
        clearVisible();
        return;
    }
    // The dismissed text outlasts other typing: coming back to it stays quiet until reset() or
    // until another text is dismissed.
    if (m_dismissedText && *m_dismissedText == trimmed) {
        setSuggestion(std::nullopt);
        return;
    }
    // Text whose analysis gave no suggestion is not sent again either. A failed request does not
    // update m_lastAnalyzedText, so its text can be retried.
    if (trimmed == m_lastAnalyzedText) {
        // Typed back to the analysed text after a slip: its suggestion comes back.
        if (!m_suggestion && m_lastSuggestion)
            present(*m_lastSuggestion);
        return;
    }

    setSuggestion(std::nullopt);
    QStringList names;
    for (const CategoryInfo& category : categories)
        names.append(category.name);
    // Read now: a change of the zone or the settings during the pause does not reach this
    // request, and its reply is read in the zone it named.
    m_pending = Pending { trimmed, categories, names, now, m_calendar(), m_config->apiKey(),
        m_config->effectiveModel() };
    // Captured by value: a callback that still runs after cancelPending() finds a higher number
    // and does nothing.
    const quint64 generation = m_generation;
    m_timer->start(pauseMilliseconds, [this, generation] {
        if (generation == m_generation && m_pending)
            send();
    });
}

void TaskSuggestionController::send()
{
    const quint64 generation = m_generation;
    setAnalyzing(true);
    const Pending& pending = *m_pending;
    // Only the request is shortened. pending.text keeps the full text, so later comparisons match
    // what the user typed.
    m_request = m_client->enhance(firstGraphemes(pending.text, maximumCharacters), pending.names,
        pending.now, pending.calendar.timeZone(), pending.apiKey, pending.model);
    GenerativeReply* request = m_request;
    connect(request, &GenerativeReply::finished, this,
        [this, request, generation] { replyFinished(request, generation); });
    // A reply that finished before the connection was made will not signal again, so it is handled
    // here. Should both paths run, the check at the top of replyFinished() stops the second.
    if (request->isFinished())
        replyFinished(request, generation);
}

void TaskSuggestionController::replyFinished(GenerativeReply* reply, quint64 generation)
{
    if (reply != m_request || generation != m_generation || !m_pending)
        return;
    m_request = nullptr;
    // Deleted later because the reply may still be emitting finished(), and its draft or error is
    // read below.
    reply->deleteLater();
    // Taken out before any signal is emitted, since a slot may call inputChanged() and fill
    // m_pending anew.
    const Pending pending = std::move(*m_pending);
    m_pending.reset();

    if (!reply->draft()) {
        // Failures are dropped without a message; the same text is asked again next time,
        // except when the answer says the key is not valid. The answer speaks for the key and
        // model it was sent with only: a key typed meanwhile is not judged by it.
        if (reply->error() && rejectsKey(*reply->error())) {
            m_keyRejected = Rejected { pending.apiKey, pending.model };
            refreshKeyNotice();
        }
        setSuggestion(std::nullopt);
        setAnalyzing(false);
        return;
    }

    // Recorded even when the model suggests nothing, so that the same text is not asked about
    // again.
    m_lastAnalyzedText = pending.text;
    m_lastSuggestion.reset();
    const TaskDraft& draft = *reply->draft();
    std::optional<ResolvedSuggestion> resolved;
    if (draft.shouldSuggest)
        resolved = resolve(draft, pending.categories, pending.calendar);
    if (resolved && resolved->isMeaningful(pending.text)) {
        m_lastSuggestion = resolved;
        present(*resolved);
    } else {
        setSuggestion(std::nullopt);
    }
    // Comes last, so observers do not see the analysis end before its suggestion has appeared.
    setAnalyzing(false);
}

// --- What the bar calls.

std::optional<EnhancedDraft> TaskSuggestionController::accept()
{
    const QString title = m_draftTitle.trimmed();
    // Refusing an empty title leaves the suggestion and the other edits in place, so the user can
    // enter one and accept again.
    if (!m_suggestion || title.isEmpty())
        return std::nullopt;
    // Built from the draft fields, which hold the user's edits, and before reset() clears them.
    EnhancedDraft draft { title, m_draftNote.trimmed(), m_draftListId, m_draftDueDate,
        m_draftReminderAt };
    reset();
    return draft;
}

void TaskSuggestionController::dismiss()
{
    if (!m_lastAnalyzedText.isEmpty())
        m_dismissedText = m_lastAnalyzedText;
    m_lastSuggestion.reset();
    setSuggestion(std::nullopt);
    clearDraft();
}

// Goes further than dismiss(): work in progress is cancelled, and the analysed and dismissed texts
// are forgotten, so the same words can be analysed afresh. A rejected key stays rejected.
void TaskSuggestionController::reset()
{
    cancelPending();
    setSuggestion(std::nullopt);
    setAnalyzing(false);
    m_lastAnalyzedText.clear();
    m_dismissedText.reset();
    m_lastSuggestion.reset();
    clearDraft();
}

// --- Pure rules.

std::optional<ResolvedSuggestion> TaskSuggestionController::resolve(
    const TaskDraft& draft, const QList<CategoryInfo>& categories, const Calendar& calendar)
{
    ResolvedSuggestion result;
    result.title = draft.title.trimmed();
    // A suggestion needs a title, whatever else the draft holds.
    if (result.title.isEmpty())
        return std::nullopt;
    result.note = draft.note.value_or(QString()).trimmed();
    const AIDate::Schedule schedule
        = AIDate::resolveSchedule(draft.dueDate, draft.reminder, calendar);
    result.dueDate = schedule.dueDate;
    result.reminderAt = schedule.reminderAt;
    if (draft.category) {
        const QString name = draft.category->trimmed();
        // The model may write the word null as text; it counts as no category.
        if (!name.isEmpty() && name.compare(QLatin1String("null"), Qt::CaseInsensitive) != 0) {
            for (const CategoryInfo& category : categories) {
                // The first match wins and case is ignored, so "work" finds a list called "Work",
                // whose own spelling is then kept. A name that matches no list leaves the
                // suggestion without one.
                if (category.name.compare(name, Qt::CaseInsensitive) == 0) {
                    result.listId = category.id;
                    result.categoryName = category.name;
                    result.categoryColorHex = category.colorHex;
                    break;
                }
            }
        }
    }
    if (draft.summary) {
        const QString summary = draft.summary->trimmed();
        if (!summary.isEmpty())
            result.summary = summary;
    }
    return result;
}

bool TaskSuggestionController::rejectsKey(const AIError& error)
{
    // Other kinds of error, such as a lost connection, say nothing about the key.
    if (error.kind() != AIError::Kind::apiError)
        return false;
    const QString message = error.payload();
    if (message == QLatin1String("HTTP 401") || message == QLatin1String("HTTP 403"))
        return true;
    // Looks for the key and the verdict in one sentence, in either order, since [^.]* cannot cross
    // a full stop. "API key not valid" and "Invalid api_key" match; "API key accepted. Model
    // invalid" does not.
    static const QRegularExpression invalidKey(
        QStringLiteral("api[ _]?key[^.]*\\b(not valid|invalid|expired)"
                       "|\\b(invalid|expired)\\b[^.]*api[ _]?key"),
        QRegularExpression::CaseInsensitiveOption);
    return invalidKey.match(message).hasMatch();
}

int TaskSuggestionController::graphemeCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // The finder returns the end of each grapheme and then -1: "ab" gives 1, 2, -1 and a count of
    // 2. An emoji made of several code points counts once.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString TaskSuggestionController::firstGraphemes(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        // The text ran out before the count was reached, so it is returned whole: "abc" with a
        // count of 5 stays "abc", while a count of 2 gives "ab".
        if (next < 0)
            return text;
        end = next;
    }
    // The cut lies on a grapheme boundary, so it cannot split a surrogate pair or part a letter
    // from its accent.
    return text.left(end);
}
