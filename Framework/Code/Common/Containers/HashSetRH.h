#pragma once

#include "HashFunctionsRH.h"
#include "HashTableRH.h"

#include <cstdint>

namespace zov {

struct HashSetKeyOfRH
{
    template <class Key>
    static const Key& Get(const Key& key)
    {
        return key;
    }
};

// Open-addressing hash set with Robin-Hood probe runs (see HashTableRH for the
// invariants and growth). Keys are stored inline; iterators give const keys.
// Not thread-safe.
template <class Key, class Hash = HashRH<Key>, class Equal = EqualRH<Key>>
class HashSetRH : public HashTableRH<Key, HashSetKeyOfRH, Hash, Equal, false>
{
    using Base = HashTableRH<Key, HashSetKeyOfRH, Hash, Equal, false>;

public:
    using key_type = Key;
    using Base::Base;
    using Base::erase;

    // 1 when the key was present and is removed, else 0.
    template <class K>
    uint64_t erase(const K& key)
    {
        const auto found = this->find(key);
        if (found == this->end()) {
            return 0;
        }
        this->erase(typename Base::const_iterator(found));
        return 1;
    }
};

} // namespace zov
