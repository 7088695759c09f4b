#pragma once

#include <memory>
#include <vector>

namespace zov {

namespace detail {

// The token of one Event connection. It carries nothing: the connection's node
// holds a weak reference to it and calls its listener only while a strong one
// exists somewhere. Whoever holds the shared pointer owns the connection.
struct ConnectionTag
{
};

} // namespace detail

using ConnectionTagPtr = std::shared_ptr<detail::ConnectionTag>;

namespace detail {

// A fresh tag; the caller gets the only strong reference.
inline ConnectionTagPtr MakeConnectionTag()
{
    return std::make_shared<ConnectionTag>();
}

} // namespace detail

// A subscriber's connections. Clearing or destroying the vector disconnects
// every listener it holds at once.
using EventConnections = std::vector<ConnectionTagPtr>;

} // namespace zov
