#pragma once

#include "Calendar.h"
#include "CategoryInfo.h"
#include "EnhancedDraft.h"
#include "ResolvedSuggestion.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class AIConfig;
class AIError;
class GenerativeClient;
class GenerativeReply;
struct TaskDraft;

// The organiser's state behind the quick-entry bar: it waits for a pause in typing, asks the
// client once for the pause's text, matches the reply against the user's lists and holds the
// suggestion with an editable copy until it is accepted, dismissed or typed over. It never
// touches the store: accepting yields an EnhancedDraft. Main thread only.
//
// Every request carries a generation number; only the newest may touch `isAnalyzing` and
// `suggestion`. A cancelled reply can finish inside the keystroke that cancels it (a network
// reply aborts synchronously), and it must not undo what that keystroke set.
class TaskSuggestionController : public QObject
{
    Q_OBJECT

public:
    // Starts the 1.2 s pause; calling it again restarts it, stop() forgets it. Tests drive it
    // by hand; the application gets a single-shot QTimer.
    class PauseTimer
    {
    public:
        virtual ~PauseTimer() = default;
        virtual void start(int milliseconds, std::function<void()> fire) = 0;
        virtual void stop() = 0;
    };

    // The user's calendar as it is now; the machine's zone may change while the bar lives.
    using CalendarSource = std::function<Calendar()>;

    // What the bar says about the key instead of asking the service.
    enum class KeyNotice {
        none,
        // The service said that the key (with the current model) is not valid.
        rejected,
        // The key holds a blank or a control character inside; it is never sent.
        malformed,
    };

    static constexpr int pauseMilliseconds = 1200;
    static constexpr int minimumCharacters = 6;
    static constexpr int maximumCharacters = 2000;

    // `config` and `client` are not owned and must outlive the controller; without a timer a
    // single-shot QTimer is used. `calendar` gives the user's calendar, read at each change of
    // the text: its zone goes with the request that follows and the reply's dates are read in
    // it.
    TaskSuggestionController(AIConfig* config, GenerativeClient* client,
        std::unique_ptr<PauseTimer> timer = nullptr, CalendarSource calendar = &Calendar::current,
        QObject* parent = nullptr);
    // With one calendar for the controller's whole life.
    TaskSuggestionController(AIConfig* config, GenerativeClient* client,
        std::unique_ptr<PauseTimer> timer, const Calendar& calendar, QObject* parent = nullptr);
    ~TaskSuggestionController() override;

    // The user's calendar now (the views label the draft's dates in it).
    Calendar calendar() const { return m_calendar(); }

    // --- Observed state.
    const std::optional<ResolvedSuggestion>& suggestion() const { return m_suggestion; }
    bool isAnalyzing() const { return m_analyzing; }
    qint64 suggestionToken() const { return m_suggestionToken; }
    // Set after a reply said that the key is not valid (nothing more is asked until the key or
    // the model changes), and while the key cannot be sent at all.
    KeyNotice keyNotice() const { return m_keyNotice; }
    bool needsKeyCheck() const { return m_keyNotice != KeyNotice::none; }

    // --- The draft the suggestion panel edits; meaningful only while a suggestion is shown.
    QString draftTitle() const { return m_draftTitle; }
    void setDraftTitle(const QString& title);
    QString draftNote() const { return m_draftNote; }
    void setDraftNote(const QString& note);
    std::optional<QDateTime> draftDueDate() const { return m_draftDueDate; }
    void setDraftDueDate(const std::optional<QDateTime>& day);
    std::optional<QDateTime> draftReminderAt() const { return m_draftReminderAt; }
    void setDraftReminderAt(const std::optional<QDateTime>& reminder);
    std::optional<QUuid> draftListId() const { return m_draftListId; }
    void setDraftListId(const std::optional<QUuid>& listId);

    // --- What the bar calls.
    // Every change of the bar's text, with the whole text, the lists in the bar's order and the
    // time of the change; any request follows the pause.
    void inputChanged(
        const QString& text, const QList<CategoryInfo>& categories, const QDateTime& now);
    // The edited suggestion as a finished draft (the controller is reset), or none.
    std::optional<EnhancedDraft> accept();
    // Rejects the shown suggestion for the text it was made for.
    void dismiss();
    // Forgets everything but the token.
    void reset();

    // The reply matched against the lists, with its dates read; none for a blank title.
    static std::optional<ResolvedSuggestion> resolve(
        const TaskDraft& draft, const QList<CategoryInfo>& categories, const Calendar& calendar);
    // An answer that says the key (or the model's access with it) is not valid: 401, 403, or a
    // message about an invalid or expired API key.
    static bool rejectsKey(const AIError& error);
    // The first `count` user-perceived characters of `text` (never half a surrogate pair or a
    // letter without its combining marks).
    static QString firstGraphemes(const QString& text, int count);
    static int graphemeCount(const QString& text);

Q_SIGNALS:
    // `suggestion`, `isAnalyzing`, `suggestionToken` or `needsKeyCheck` changed.
    void stateChanged();
    // A draft field changed (by the panel or by a presentation).
    void draftChanged();

private:
    struct Pending {
        QString text;
        QList<CategoryInfo> categories;
        QStringList names;
        QDateTime now;
        Calendar calendar;
        QString apiKey;
        QString model;
    };

    void clearVisible();
    void clearDraft();
    void present(const ResolvedSuggestion& suggestion);
    void cancelPending();
    void send();
    void replyFinished(GenerativeReply* reply, quint64 generation);
    void setSuggestion(const std::optional<ResolvedSuggestion>& suggestion);
    void setAnalyzing(bool analyzing);
    bool keyStillRejected() const;
    // Forgets a rejection the settings have moved past and brings `m_keyNotice` up to date.
    void refreshKeyNotice();

    AIConfig* m_config;
    GenerativeClient* m_client;
    std::unique_ptr<PauseTimer> m_timer;
    CalendarSource m_calendar;

    std::optional<ResolvedSuggestion> m_suggestion;
    bool m_analyzing = false;
    QString m_draftTitle;
    QString m_draftNote;
    std::optional<QDateTime> m_draftDueDate;
    std::optional<QDateTime> m_draftReminderAt;
    std::optional<QUuid> m_draftListId;
    qint64 m_suggestionToken = 0;

    // The request waiting for its pause, then the one in flight, and its generation.
    std::optional<Pending> m_pending;
    GenerativeReply* m_request = nullptr;
    quint64 m_generation = 0;

    QString m_lastAnalyzedText;
    std::optional<QString> m_dismissedText;
    // The suggestion last presented and the text it was made for: shown again when the text
    // comes back to that text (a one-character slip would otherwise lose it for good).
    std::optional<ResolvedSuggestion> m_lastSuggestion;
    // The key and model a reply rejected as not valid.
    struct Rejected {
        QString apiKey;
        QString model;
    };
    std::optional<Rejected> m_keyRejected;
    KeyNotice m_keyNotice = KeyNotice::none;
};
