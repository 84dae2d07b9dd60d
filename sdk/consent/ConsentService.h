#pragma once
// The user-consent SDK as the consent manager (lib/ads) sees it: the other half of the
// seam (see sdk/ads/AdNetwork.h for the threading and lifetime rules, which hold here too).
//
// Every completion below is delivered on the service's callback thread (its worker, or the main
// thread when set so), some time after the call — never inside it. Every operation may be called
// from any thread. The form is drawn by the service itself, on the main thread, as a modal dialog
// over the game with the buttons `ConsentAcceptButton` and `ConsentDeclineButton`.
//
// The service keeps the user's answer in its own store (never in the game's preference store), so
// a new game's delete-all keeps it and a restart does not ask again.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Sdk::Consent {

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };
const char* ToString(ConsentStatus status);  // "Unknown", "Required", "NotRequired", "Obtained"

// Which answer the user gave (kept with the status).
enum class ConsentChoice { None, Accepted, Declined };
const char* ToString(ConsentChoice choice);  // "None", "Accepted", "Declined"

// An error of an update, a form load or a form show. `ToString` is its text form
// ("Code: 2, Message: ...").
class FormError {
public:
    FormError() = default;
    FormError(int code, std::string message) : _code(code), _message(std::move(message)) {}
    int GetErrorCode() const { return _code; }
    const std::string& GetMessage() const { return _message; }
    std::string ToString() const;

    static constexpr int Internal = 0;
    static constexpr int Network = 1;
    static constexpr int InvalidOperation = 2;  // e.g. a show while a form is on screen
    static constexpr int Timeout = 3;

private:
    int _code = Internal;
    std::string _message;
};

struct ConsentRequestParameters {
    bool TagForUnderAgeOfConsent = false;
};

// A loaded consent form. Show it at most once; load a new one for another show.
class ConsentForm {
public:
    virtual ~ConsentForm() = default;
    // Puts the form on screen (modal, over everything). `onDismissed` follows on the callback
    // thread when the user has answered or dismissed it (no error), or at once with an error when
    // the form cannot be shown (already shown, another form on screen).
    virtual void Show(std::function<void(std::optional<FormError>)> onDismissed) = 0;
    // Its text form for log lines: "ConsentForm#1".
    virtual std::string ToString() const = 0;
};

using UpdateCallback = std::function<void(std::optional<FormError> error)>;
using FormLoadCallback =
    std::function<void(std::shared_ptr<ConsentForm> form, std::optional<FormError> error)>;

class ConsentService {
public:
    virtual ~ConsentService() = default;

    // The installed service. Before any `Install` it is the null service: status Unknown, no form
    // available, and its completions never come (like a phone without a connection).
    static ConsentService& Instance();
    static void Install(std::shared_ptr<ConsentService> service);
    static std::shared_ptr<ConsentService> Installed();  // null when the null service stands

    // Asks the network what the user's region requires; `done` follows on the callback thread.
    // Afterwards the status is Required or NotRequired (or Obtained when the stored answer holds).
    virtual void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                          UpdateCallback done) = 0;
    virtual ConsentStatus GetConsentStatus() const = 0;
    // A form can be loaded: known after the first successful update (true in a consent region).
    virtual bool IsConsentFormAvailable() const = 0;
    // Loads a form; `done` follows on the callback thread with a form, or no form and an error.
    virtual void LoadConsentForm(FormLoadCallback done) = 0;
    // Whichever answer the user gave; None until one was given.
    virtual ConsentChoice GetConsentChoice() const = 0;
    // Ads may be requested: the status is Obtained or NotRequired.
    virtual bool CanRequestAds() const = 0;
    // Forgets the stored answer; the status goes back to Unknown until the next update.
    virtual void Reset() = 0;

    // The answer as the standard signal that ad servers read: a TC string of the Transparency and
    // Consent Framework (v2.2). Empty while no answer is kept (none given, or forgotten by Reset).
    virtual std::string TcString() const { return {}; }
    // The user's region is one where the GDPR applies (false until the service knows).
    virtual bool GdprApplies() const { return false; }
};

}  // namespace Sdk::Consent
