#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Object.h"

namespace KestovaLib::Utils {

// How an event hands its arguments on: a value by const reference (each subscriber then takes its
// own copy, below), a reference as it is.
template <class T>
using EventPass = std::conditional_t<std::is_reference_v<T>, T, const T&>;

// One subscriber of an event, comparable so that it can be unsubscribed again. Two callbacks are
// the same subscriber when they call the same member function on the same object, or the same
// free function, or when they are copies of one wrapped lambda (the token `Subscribe` returns).
template <class... Args>
class Callback {
public:
    // A free function is its own identity.
    Callback(void (*fn)(Args...)) : _target(std::make_shared<FunctionTarget>(fn)) {}

    // A lambda or other callable: every wrap is a new subscriber; keep the result to unsubscribe.
    template <class F>
    static Callback Wrap(F&& f) {
        return Callback(std::make_shared<LambdaTarget<std::decay_t<F>>>(std::forward<F>(f)));
    }
    // `fn` on `object`. An object of the scene that has been destroyed is no longer called.
    template <class T, class Fn>
    static Callback Bind(T* object, Fn fn) {
        return Callback(std::make_shared<MemberTarget<T, Fn>>(object, fn));
    }

    void operator()(Args... args) const { _target->Call(args...); }
    bool operator==(const Callback& o) const { return _target == o._target || _target->Same(*o._target); }

private:
    template <class... A>
    friend class Event;

    struct Target {
        virtual ~Target() = default;
        // By value: every subscriber gets its own copy of what was fired, so one that takes a
        // non-const reference and changes it changes nothing the next subscriber receives.
        virtual void Call(Args... args) const = 0;
        virtual bool Same(const Target& other) const = 0;
    };
    struct FunctionTarget final : Target {
        explicit FunctionTarget(void (*f)(Args...)) : fn(f) {}
        void Call(Args... args) const override { fn(args...); }
        bool Same(const Target& o) const override {
            auto* f = dynamic_cast<const FunctionTarget*>(&o);
            return f && f->fn == fn;
        }
        void (*fn)(Args...);
    };
    template <class F>
    struct LambdaTarget final : Target {
        explicit LambdaTarget(F f) : fn(std::move(f)) {}
        void Call(Args... args) const override { fn(args...); }
        bool Same(const Target& o) const override { return &o == this; }
        mutable F fn;
    };
    template <class T, class Fn>
    struct MemberTarget final : Target {
        MemberTarget(T* o, Fn f) : object(o), fn(f) {
            if constexpr (std::is_base_of_v<Engine::Object, T>) life = o->Life();
        }
        void Call(Args... args) const override {
            if (life && !life->alive) return;
            (object->*fn)(args...);
        }
        bool Same(const Target& o) const override {
            auto* m = dynamic_cast<const MemberTarget*>(&o);
            return m && m->object == object && m->fn == fn;
        }
        T* object;
        Fn fn;
        std::shared_ptr<Engine::LifeToken> life;
    };

    explicit Callback(std::shared_ptr<const Target> t) : _target(std::move(t)) {}
    void Call(EventPass<Args>... args) const { _target->Call(args...); }

    std::shared_ptr<const Target> _target;
};

// `fn` (a member function of T or of a base of T, taking the event's arguments) bound to `object`.
template <class T, class U, class... A>
requires std::is_base_of_v<U, T> Callback<A...> Bind(T* object, void (U::*fn)(A...)) {
    return Callback<A...>::Bind(static_cast<U*>(object), fn);
}
template <class T, class U, class... A>
requires std::is_base_of_v<U, T> Callback<A...> Bind(const T* object, void (U::*fn)(A...) const) {
    return Callback<A...>::Bind(static_cast<const U*>(object), fn);
}

// An event of the library and the game: a list of subscribers, called in subscription order.
// The list is replaced as a whole on every change, so a call runs over the list as it was when the
// call began: a subscriber that unsubscribes itself or subscribes another during the call changes
// the next call only. Calling allocates nothing beyond what copying its arguments takes.
template <class... Args>
class Event {
public:
    using Handler = Callback<Args...>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    // Adds `handler` at the end; the same handler may be subscribed more than once.
    Handler Subscribe(const Handler& handler) {
        auto next =
            _list ? std::make_shared<std::vector<Handler>>(*_list) : std::make_shared<std::vector<Handler>>();
        next->push_back(handler);
        _list = std::move(next);
        return handler;
    }
    // Adds a lambda and returns the token that unsubscribes it.
    template <class F>
    requires(!std::is_convertible_v<F, Handler> &&
             std::is_invocable_v<F&, std::add_lvalue_reference_t<Args>...>) Handler Subscribe(F&& f) {
        Handler h = Handler::Wrap(std::forward<F>(f));
        Subscribe(h);
        return h;
    }
    // Removes the most recent subscription of `handler`; one never subscribed changes nothing.
    void Unsubscribe(const Handler& handler) {
        if (!_list) return;
        const std::vector<Handler>& now = *_list;
        for (std::size_t i = now.size(); i-- > 0;) {
            if (!(now[i] == handler)) continue;
            if (now.size() == 1) {
                _list.reset();
                return;
            }
            auto next = std::make_shared<std::vector<Handler>>();
            next->reserve(now.size() - 1);
            for (std::size_t j = 0; j < now.size(); ++j)
                if (j != i) next->push_back(now[j]);
            _list = std::move(next);
            return;
        }
    }

    void Invoke(Args... args) const {
        const std::shared_ptr<const std::vector<Handler>> list = _list;  // the list as it is now
        if (!list) return;
        for (const Handler& h : *list) h.Call(args...);  // each takes its own copy of the values
    }

    bool HasSubscribers() const { return _list != nullptr; }
    std::size_t SubscriberCount() const { return _list ? _list->size() : 0; }

private:
    std::shared_ptr<const std::vector<Handler>> _list;  // null while nobody listens
};

}  // namespace KestovaLib::Utils
