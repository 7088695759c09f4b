#pragma once

#include "HashFunctionsRH.h"
#include "HashTableRH.h"

#include <cstdint>
#include <utility>

namespace zov {

struct HashMapKeyOfRH
{
    template <class Key, class Value>
    static const Key& Get(const std::pair<Key, Value>& element)
    {
        return element.first;
    }
};

// Open-addressing hash map with Robin-Hood probe runs (see HashTableRH for the
// invariants and growth). Elements are (key, value) pairs stored inline; the
// key of an element reached through an iterator must not be changed.
// Not thread-safe.
template <class Key, class Value, class Hash = HashRH<Key>, class Equal = EqualRH<Key>>
class HashMapRH : public HashTableRH<std::pair<Key, Value>, HashMapKeyOfRH, Hash, Equal, true>
{
    using Base = HashTableRH<std::pair<Key, Value>, HashMapKeyOfRH, Hash, Equal, true>;

public:
    using key_type = Key;
    using mapped_type = Value;
    using Base::Base;

    // The key's value; an absent key is first inserted with a value-initialised
    // value. A present key never grows the table.
    Value& operator[](const Key& key)
    {
        const uint64_t hash = this->m_hash(key);
        const typename Base::BucketSearch search = this->find_bucket(key, hash);
        if (search.found) {
            return this->m_elements[search.bucket].second;
        }
        if (this->m_numEntries + 1 > this->m_entryLimit) {
            return this->insert_hashed(std::pair<Key, Value>(key, Value()), hash).first->second;
        }
        return this->InsertAbsent(search, std::pair<Key, Value>(key, Value()), hash).first->second;
    }

    // Copies the key's value out and returns true when the key is present.
    template <class K>
    bool TryGet(const K& key, Value& value) const
    {
        const auto found = this->find(key);
        if (found == this->end()) {
            return false;
        }
        value = found->second;
        return true;
    }
};

} // namespace zov
