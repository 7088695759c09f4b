#pragma once

#include "ConnectionTag.h"

#include <concepts>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

namespace zov {

// A signal that listeners subscribe to and its owner fires with up to four
// arguments: Event<> has none, Event<unsigned int, bool> two.
//
// Listeners sit in a singly linked list of shared nodes, the newest at the
// head, so an emission calls them newest first. The mutex guards only the head
// and the nodes' links and is never held while a listener runs; each emission
// walks with its own cursor, which keeps the node it stands on (and the one
// before) alive even when another walk unlinks it. Inside a listener it is
// therefore safe to emit the same event again, to connect (the new listener is
// first called by the next emission) and to drop any tag (a listener whose tag
// is gone is not called when the walk reaches it). Dead nodes are unlinked
// lazily by emissions and by PurgeDisconnected, which every connect runs first.
//
// A listener that throws ends the emission: the exception reaches the emitter
// and listeners not yet reached are not called.
//
// The event must outlive every emission and connect call in progress on it.
template <class... Args>
class Event
{
    static_assert(sizeof...(Args) <= 4, "an Event carries at most four arguments");

public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event();

    // A member function of an object. The connection lasts while the returned
    // tag lives; the object must outlive the tag (drop the tag in its destructor).
    template <class T, class C, class R>
    requires std::derived_from<T, C>
    [[nodiscard]] ConnectionTagPtr Connect(T* object, R (C::*method)(Args...));
    template <class T, class C, class R>
    requires std::derived_from<T, C>
    [[nodiscard]] ConnectionTagPtr Connect(const T* object, R (C::*method)(Args...) const);

    // A function object or function pointer (copied into the node). The
    // connection lasts while the returned tag lives.
    template <class F>
    requires std::invocable < std::decay_t<F>
    &, Args... > [[nodiscard]] ConnectionTagPtr Connect(F&& function);

    // A member function of a shared object, tracked by the object itself: the
    // connection ends when the object is destroyed, no tag involved. The node
    // keeps only a weak reference, so the event never extends the object's life.
    template <class T, class C, class R>
    requires std::derived_from<T, C>
    void ConnectObject(const std::shared_ptr<T>& object, R (C::*method)(Args...));

    // A function object or function pointer that stays connected as long as the event.
    template <class F>
    requires std::invocable < std::decay_t<F>
    &, Args... > void ConnectPermanent(F&& function);

    // Calls every live listener once, on this thread.
    void Emit(Args... args);

    // Unlinks every node whose connection has expired.
    void PurgeDisconnected();

private:
    struct Node
    {
        virtual ~Node() = default;
        // True when the listener was called; false when its connection had
        // expired and nothing was called.
        virtual bool Invoke(Args... args) = 0;
        virtual bool IsConnected() const = 0;

        std::shared_ptr<Node> m_next; // guarded by the event's mutex
    };

    // Liveness of a connection that lasts as long as the event.
    struct PermanentLink
    {
        struct Guard
        {
            explicit operator bool() const { return true; }
        };
        Guard Lock() const { return {}; }
        bool Alive() const { return true; }
    };

    // Liveness borrowed from a tag or from the subscribing object. Lock keeps
    // the target alive for the length of one call.
    struct WeakLink
    {
        std::weak_ptr<const void> m_target;
        std::shared_ptr<const void> Lock() const { return m_target.lock(); }
        bool Alive() const { return !m_target.expired(); }
    };

    template <class F, class LinkType>
    struct LeafNode final : Node
    {
        LeafNode(F function, LinkType link) : m_function(std::move(function)), m_link(std::move(link)) {}

        bool Invoke(Args... args) override
        {
            const auto guard = m_link.Lock();
            if (!guard) {
                return false;
            }
            std::invoke(m_function, args...);
            return true;
        }

        bool IsConnected() const override { return m_link.Alive(); }

        F m_function;
        LinkType m_link;
    };

    // Where one walk over the list stands.
    struct Cursor
    {
        std::shared_ptr<Node> m_current;
        std::shared_ptr<Node> m_previous;
    };

    template <class F, class LinkType>
    void Link(F&& function, LinkType link);

    template <class T, class M>
    static auto BindMember(T* object, M method)
    {
        return [object, method](Args... args) { std::invoke(method, object, args...); };
    }

    // One step of a walk: move on past the current node, unlinking it first
    // when keep is false and the link that led to it is still in place.
    void StepEmission(Cursor& cursor, bool keep);

    std::shared_ptr<Node> m_head;
    std::mutex m_mutex;
};

template <class... Args>
Event<Args...>::~Event()
{
    // Unlink iteratively: a long list released node by node through the
    // shared links would recurse once per listener.
    std::shared_ptr<Node> node = std::move(m_head);
    while (node) {
        std::shared_ptr<Node> next = std::move(node->m_next);
        node = std::move(next);
    }
}

template <class... Args>
template <class T, class C, class R>
requires std::derived_from<T, C> ConnectionTagPtr Event<Args...>::Connect(T* object, R (C::*method)(Args...))
{
    PurgeDisconnected();
    ConnectionTagPtr tag = detail::MakeConnectionTag();
    Link(BindMember(static_cast<C*>(object), method), WeakLink{tag});
    return tag;
}

template <class... Args>
template <class T, class C, class R>
requires std::derived_from<T, C> ConnectionTagPtr Event<Args...>::Connect(const T* object,
                                                                          R (C::*method)(Args...) const)
{
    PurgeDisconnected();
    ConnectionTagPtr tag = detail::MakeConnectionTag();
    Link(BindMember(static_cast<const C*>(object), method), WeakLink{tag});
    return tag;
}

template <class... Args>
template <class F>
requires std::invocable < std::decay_t<F>
&, Args... > ConnectionTagPtr Event<Args...>::Connect(F&& function)
{
    PurgeDisconnected();
    ConnectionTagPtr tag = detail::MakeConnectionTag();
    Link(std::forward<F>(function), WeakLink{tag});
    return tag;
}

template <class... Args>
template <class T, class C, class R>
requires std::derived_from<T, C>
void Event<Args...>::ConnectObject(const std::shared_ptr<T>& object, R (C::*method)(Args...))
{
    PurgeDisconnected();
    Link(BindMember(static_cast<C*>(object.get()), method), WeakLink{object});
}

template <class... Args>
template <class F>
requires std::invocable < std::decay_t<F>
&, Args... > void Event<Args...>::ConnectPermanent(F&& function)
{
    PurgeDisconnected();
    Link(std::forward<F>(function), PermanentLink{});
}

template <class... Args>
template <class F, class LinkType>
void Event<Args...>::Link(F&& function, LinkType link)
{
    auto node = std::make_shared<LeafNode<std::decay_t<F>, LinkType>>(std::forward<F>(function), std::move(link));
    std::lock_guard lock(m_mutex);
    node->m_next = std::move(m_head);
    m_head = std::move(node);
}

template <class... Args>
void Event<Args...>::Emit(Args... args)
{
    Cursor cursor;
    {
        std::lock_guard lock(m_mutex);
        cursor.m_current = m_head;
    }
    while (cursor.m_current) {
        const bool called = cursor.m_current->Invoke(args...);
        StepEmission(cursor, called);
    }
}

template <class... Args>
void Event<Args...>::PurgeDisconnected()
{
    Cursor cursor;
    {
        std::lock_guard lock(m_mutex);
        cursor.m_current = m_head;
    }
    while (cursor.m_current) {
        StepEmission(cursor, cursor.m_current->IsConnected());
    }
}

template <class... Args>
void Event<Args...>::StepEmission(Cursor& cursor, bool keep)
{
    if (keep) {
        cursor.m_previous = cursor.m_current;
        std::lock_guard lock(m_mutex);
        cursor.m_current = cursor.m_current->m_next;
        return;
    }
    // The node may be the last reference to its listener's function object:
    // it is released after the lock, so that object's destructor may use the event.
    std::shared_ptr<Node> leaving = std::move(cursor.m_current);
    std::lock_guard lock(m_mutex);
    if (cursor.m_previous) {
        if (cursor.m_previous->m_next == leaving) {
            cursor.m_previous->m_next = leaving->m_next;
        }
    } else if (m_head == leaving) {
        m_head = leaving->m_next;
    }
    cursor.m_current = leaving->m_next;
}

} // namespace zov
