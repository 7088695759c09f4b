#pragma once

#include "ContainerCheck.h"
#include "HashBucketCountsRH.h"
#include "HashFunctionsRH.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zov {

// The engine shared by HashSetRH and HashMapRH: open addressing with one
// distance byte per bucket and Robin-Hood ordering of every probe run.
//
// Invariants:
// - bucket b is empty when its distance byte is emptyBdiValue; otherwise its
//   element sits that many buckets (wrapping) after its home bucket
//   hash % bucket_count(), and the distance is 0..254;
// - along a run, distances never drop by more than the walk advances, so a
//   lookup stops at the first empty bucket or the first bucket whose distance
//   is smaller than the walked one;
// - size() <= entry_limit() <= bucket_count(); every slot of the element array
//   is a live Element (empty slots hold a value-initialised one);
// - after the distance bytes, in the same allocation, each occupied bucket
//   keeps a tag byte of its element's hash (never 0; an empty bucket's tag is
//   0), and the first tags are repeated past the last bucket, so find() tests
//   the tags of sixteen buckets from the home bucket at once and rejects most
//   absent keys without reading the distances or the element array;
// - no element sits further from its home than maxDistance (an upper bound).
//
// When an insertion would need a probe distance of 255, the table grows to the
// next bucket count instead. Only keys whose hashes collide in full can defeat
// that: once the table would be 64 times larger than its content, the
// insertion throws std::length_error; the elements stay as they were.
//
// Not thread-safe: the owner serialises readers and writers. Iterators,
// pointers and references to elements stay valid until the next insertion,
// erase, rehash, reserve or clear.
template <class Element, class KeyOf, class Hash, class Equal, bool kMutableElements>
class HashTableRH
{
    template <bool kConst>
    class IteratorRH;
    struct OccupiedTag
    {
    };
    static constexpr OccupiedTag kOccupied{};

public:
    using value_type = Element;
    using size_type = uint64_t;
    using iterator = IteratorRH<!kMutableElements>;
    using const_iterator = IteratorRH<true>;

    static constexpr uint8_t emptyBdiValue = 255;
    static constexpr float kDefaultMaxLoadFactor = 0.9f;

    // No buckets and no arrays until the first insertion.
    HashTableRH() = default;

    // Allocates bucketCount buckets at once (any count, not only the growth table's).
    HashTableRH(uint64_t bucketCount, float maxLoadFactor) : m_maxLoadFactor(maxLoadFactor)
    {
        ZOV_CONTAINER_CHECK(maxLoadFactor > 0.0f, "HashTableRH", "maxLoadFactor > 0");
        if (bucketCount > 0) {
            m_bdis = MakeEmptyMeta(bucketCount);
            m_elements.reset(new Element[bucketCount]());
            SetBucketCount(bucketCount);
            m_tags = m_bdis.get() + bucketCount;
        }
    }

    HashTableRH(const HashTableRH& other)
        : m_maxLoadFactor(other.m_maxLoadFactor), m_hash(other.m_hash), m_equal(other.m_equal)
    {
        reserve(other.m_numEntries);
        for (const Element& element : other) {
            insert_hashed(element, HashOf(element));
        }
    }

    HashTableRH(HashTableRH&& other) noexcept { swap(other); }

    HashTableRH& operator=(HashTableRH other) noexcept
    {
        swap(other);
        return *this;
    }

    ~HashTableRH() = default;

    void swap(HashTableRH& other) noexcept
    {
        using std::swap;
        swap(m_maxLoadFactor, other.m_maxLoadFactor);
        swap(m_numEntries, other.m_numEntries);
        swap(m_entryLimit, other.m_entryLimit);
        swap(m_numBuckets, other.m_numBuckets);
        swap(m_modMultiplier, other.m_modMultiplier);
        swap(m_modMultiplier32, other.m_modMultiplier32);
        swap(m_maxDistance, other.m_maxDistance);
        swap(m_bdis, other.m_bdis);
        swap(m_tags, other.m_tags);
        swap(m_elements, other.m_elements);
        swap(m_hash, other.m_hash);
        swap(m_equal, other.m_equal);
    }

    uint64_t size() const { return m_numEntries; }
    bool empty() const { return m_numEntries == 0; }
    uint64_t bucket_count() const { return m_numBuckets; }
    uint64_t entry_limit() const { return m_entryLimit; }
    float max_load_factor() const { return m_maxLoadFactor; }

    // The distance byte of a bucket (emptyBdiValue when empty).
    uint8_t bucket_distance(uint64_t bucket) const
    {
        ZOV_CONTAINER_CHECK(bucket < m_numBuckets, "bucket_distance", "bucket < numBuckets");
        return m_bdis[bucket];
    }

    iterator begin() { return iterator(0, this); }
    iterator end() { return iterator(m_numBuckets, this); }
    const_iterator begin() const { return const_iterator(0, this); }
    const_iterator end() const { return const_iterator(m_numBuckets, this); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    // The key may be of another type when Hash and Equal accept it (a
    // std::string_view range in a table of NUL-terminated texts).
    template <class K>
    iterator find(const K& key)
    {
        return m_numBuckets == 0 ? end() : find_hashed(key, m_hash(key));
    }

    template <class K>
    const_iterator find(const K& key) const
    {
        return m_numBuckets == 0 ? end() : find_hashed(key, m_hash(key));
    }

    // find with the key's hash already computed by this table's Hash.
    template <class K>
    iterator find_hashed(const K& key, uint64_t hash)
    {
        const uint64_t bucket = LookupBucket(key, hash);
        return bucket == m_numBuckets ? end() : iterator(bucket, this, kOccupied);
    }

    template <class K>
    const_iterator find_hashed(const K& key, uint64_t hash) const
    {
        const uint64_t bucket = LookupBucket(key, hash);
        return bucket == m_numBuckets ? end() : const_iterator(bucket, this, kOccupied);
    }

    // Returns the element's bucket and true, or the bucket of the equal element
    // already present and false (nothing changed, though the table may have grown).
    std::pair<iterator, bool> insert(const Element& element) { return insert_hashed(element, HashOf(element)); }

    std::pair<iterator, bool> insert(Element&& element)
    {
        const uint64_t hash = HashOf(element);
        return insert_hashed(std::move(element), hash);
    }

    // insert with the key's hash already computed by this table's Hash.
    template <class E>
    std::pair<iterator, bool> insert_hashed(E&& element, uint64_t hash)
    {
        if constexpr (std::is_lvalue_reference_v<E>) {
            // An element of this very table would move when the table grows.
            if (PointsIntoElements(std::addressof(element))) {
                return insert_hashed(Element(element), hash);
            }
        }
        grow(1);
        ZOV_CONTAINER_CHECK(m_numEntries < m_numBuckets, "insert_hashed", "numEntries < numBuckets");
        const BucketSearch search = find_bucket(KeyOf::Get(element), hash);
        if (search.found) {
            return {iterator(search.bucket, this), false};
        }
        if constexpr (std::is_nothrow_assignable_v<Element&, E&&>) {
            return InsertAbsent(search, std::forward<E>(element), hash);
        } else {
            // Copied before any run shifts, so a throwing copy leaves the table intact.
            Element value(std::forward<E>(element));
            return InsertAbsent(search, std::move(value), hash);
        }
    }

    // Removes the element and returns the iterator that continues the walk: the
    // same bucket, which may now hold an element the backward shift moved in.
    iterator erase(const_iterator position)
    {
        ZOV_CONTAINER_CHECK(position.m_table == this, "erase", "map == rhs.map");
        ZOV_CONTAINER_CHECK(position != cend(), "erase", "it != cend()");
        erase_bucket(position.m_index);
        return iterator(position.m_index, this);
    }

    // Makes room for count elements without further growth.
    void reserve(uint64_t count)
    {
        if (m_entryLimit >= count) {
            return;
        }
        const uint64_t byLoad = FloatToCount(std::ceil(static_cast<float>(count) / m_maxLoadFactor));
        rehash_to(HashBucketCountAtLeastRH(std::max(count, byLoad)));
    }

    // Rebuilds the table with the first bucket count of the growth table that
    // is at least bucketCount and keeps the elements within the load factor.
    void rehash(uint64_t bucketCount)
    {
        uint64_t target = HashBucketCountAtLeastRH(bucketCount);
        while (EntryLimitFor(target, m_maxLoadFactor) < m_numEntries && target != kLargestHashBucketCountRH) {
            target = HashBucketCountAboveRH(target);
        }
        rehash_to(target);
    }

    // Removes every element and keeps the buckets.
    void clear()
    {
        for (uint64_t b = 0; b < m_numBuckets; ++b) {
            if (m_bdis[b] != emptyBdiValue) {
                m_elements[b] = Element();
                SetEmpty(b);
            }
        }
        m_numEntries = 0;
        m_maxDistance = 0;
    }

protected:
    // Where find_bucket stopped: the key's bucket when found, otherwise the
    // bucket and distance at which the key would be inserted. A distance of
    // emptyBdiValue means absent and not placeable at this size.
    struct BucketSearch
    {
        uint64_t bucket;
        uint32_t distance;
        bool found;
    };

    // The emptiness and distance test comes before the key comparison at every
    // bucket; the key is compared only where the tag matches.
    template <class K>
    BucketSearch find_bucket(const K& key, uint64_t hash) const
    {
        if (m_numBuckets == 0) {
            return {0, 0, false};
        }
        const uint8_t tag = TagOf(hash);
        uint64_t b = Home(hash);
        uint32_t d = 0;
        for (;;) {
            const uint8_t bdi = m_bdis[b];
            if (bdi == emptyBdiValue || bdi < d) {
                return {b, d, false};
            }
            if (m_tags[b] == tag && m_equal(KeyOf::Get(m_elements[b]), key)) {
                return {b, d, true};
            }
            b = Next(b);
            if (++d == emptyBdiValue) {
                // Every element is nearer its home than 255: the key is absent.
                return {b, d, false};
            }
        }
    }

    // The bucket holding key, or bucket_count() when absent: the answer of
    // find_bucket, reached through the tags. A present key sits within
    // maxDistance of its home, so when that is inside the window, buckets whose
    // tag differs are all that is left to rule out and no walk is needed; only
    // keys of matching tag, which are live elements, are compared.
    template <class K>
    uint64_t LookupBucket(const K& key, uint64_t hash) const
    {
        if (m_numBuckets == 0) {
            return 0;
        }
        const uint64_t home = Home(hash);
#if defined(__GNUC__)
        // Most keys sit in their home bucket: in a table larger than the
        // caches, reading that element alongside the tags overlaps the two
        // misses. Texts always gain, as their comparison waits on the element.
        if (!std::is_integral_v<K> || m_numBuckets > kPrefetchBuckets) {
            __builtin_prefetch(&m_elements[home]);
        }
#endif
        uint32_t matches = TagMatches(m_tags + home, TagOf(hash));
        for (; matches != 0; matches &= matches - 1) {
            uint64_t b = home + static_cast<uint64_t>(std::countr_zero(matches));
            if (b >= m_numBuckets) {
                b %= m_numBuckets;
            }
            if (m_equal(KeyOf::Get(m_elements[b]), key)) {
                return b;
            }
        }
        if (m_maxDistance < kTagWindow) [[likely]] {
            return m_numBuckets;
        }
        const BucketSearch search = find_bucket(key, hash);
        return search.found ? search.bucket : m_numBuckets;
    }

    // hash % bucket_count(); the narrower form serves 32-bit hashes and counts.
    uint64_t Home(uint64_t hash) const
    {
        if ((hash >> 32) == 0 && m_modMultiplier32 != 0) {
            return FastMod32RH(static_cast<uint32_t>(hash), m_modMultiplier32, static_cast<uint32_t>(m_numBuckets));
        }
        return FastModRH(hash, m_modMultiplier, m_numBuckets);
    }

    // Shifts the run starting at the occupied bucket start one bucket forward,
    // each element one step further from home, and leaves start empty. Returns
    // false, changing nothing, when an element would reach distance 255.
    bool move_back(uint64_t start)
    {
        ZOV_CONTAINER_CHECK(start < m_numBuckets, "move_back", "start_b < numBuckets");
        ZOV_CONTAINER_CHECK(m_bdis[start] != emptyBdiValue, "move_back", "bdis[start_b] != emptyBdiValue");
        uint64_t opening = start;
        do {
            if (m_bdis[opening] == emptyBdiValue - 1) {
                return false;
            }
            opening = Next(opening);
        } while (m_bdis[opening] != emptyBdiValue);
        while (opening != start) {
            const uint64_t previous = Previous(opening);
            m_elements[opening] = std::move(m_elements[previous]);
            SetBucket(opening, m_bdis[previous] + 1u, m_tags[previous]);
            opening = previous;
        }
        SetEmpty(start);
        return true;
    }

    // Empties bucket b and pulls the rest of its run back by one; the shift
    // stops at an empty bucket or at an element in its home bucket.
    void erase_bucket(uint64_t b)
    {
        ZOV_CONTAINER_CHECK(b < m_numBuckets, "erase_bucket", "in_bucket < numBuckets");
        ZOV_CONTAINER_CHECK(m_bdis[b] != emptyBdiValue, "erase_bucket", "bdis[in_bucket] != emptyBdiValue");
        --m_numEntries;
        SetEmpty(b);
        for (uint64_t next = Next(b); m_bdis[next] != emptyBdiValue && m_bdis[next] > 0; next = Next(next)) {
            m_elements[b] = std::move(m_elements[next]);
            SetBucket(b, m_bdis[next] - 1u, m_tags[next]);
            SetEmpty(next);
            b = next;
        }
        m_elements[b] = Element();
    }

    // Grows so that count more elements fit within the entry limit.
    void grow(uint64_t count)
    {
        if (m_entryLimit >= m_numEntries + count) {
            return;
        }
        rehash_to(HashBucketCountAtLeastRH(m_numEntries + count + m_numBuckets - m_entryLimit));
    }

    // Rebuilds with bucketCount buckets, or with the next larger counts while
    // some element would need a probe distance of 255.
    void rehash_to(uint64_t bucketCount)
    {
        while (!TryRehash(bucketCount)) {
            bucketCount = LargerCountForOverflow(bucketCount);
        }
    }

    void GrowPastOverflow() { rehash_to(LargerCountForOverflow(m_numBuckets)); }

    // Places an element whose key find_bucket reported absent at search;
    // grows first while the search found no placeable bucket.
    template <class E>
    std::pair<iterator, bool> InsertAbsent(BucketSearch search, E&& element, uint64_t hash)
    {
        while (search.distance >= emptyBdiValue || !MakeRoom(search.bucket)) {
            GrowPastOverflow();
            search = find_bucket(KeyOf::Get(element), hash);
        }
        Place(search.bucket, search.distance, std::forward<E>(element), hash);
        return {iterator(search.bucket, this), true};
    }

    // True when bucket b is free now or after move_back.
    bool MakeRoom(uint64_t b) { return m_bdis[b] == emptyBdiValue || move_back(b); }

    template <class E>
    void Place(uint64_t b, uint32_t distance, E&& element, uint64_t hash)
    {
        m_elements[b] = std::forward<E>(element);
        SetBucket(b, distance, TagOf(hash));
        ++m_numEntries;
    }

    uint64_t HashOf(const Element& element) const { return m_hash(KeyOf::Get(element)); }

    float m_maxLoadFactor = kDefaultMaxLoadFactor;
    uint64_t m_numEntries = 0;
    uint64_t m_entryLimit = 0;
    uint64_t m_numBuckets = 0;
    FastModMultiplierRH m_modMultiplier = 0;
    uint64_t m_modMultiplier32 = 0; // 0 when the bucket count needs more than 32 bits
    uint32_t m_maxDistance = 0;
    // The distance bytes, then the tags (see MakeEmptyMeta).
    std::unique_ptr<uint8_t[]> m_bdis;
    uint8_t* m_tags = nullptr;
    std::unique_ptr<Element[]> m_elements;
    [[no_unique_address]] Hash m_hash;
    [[no_unique_address]] Equal m_equal;

    // Buckets whose tags one lookup tests at once, starting at the home bucket.
    static constexpr uint32_t kTagWindow = 16;
    static constexpr uint8_t kEmptyTag = 0;
    // Buckets past which the element array outgrows a core's own caches.
    static constexpr uint64_t kPrefetchBuckets = (uint64_t(1) << 20) / sizeof(Element);

    // Eight bits of the hash that the home bucket does not decide: the top
    // byte of a multiplicative mix (integer ids are their own hash, so their
    // low bits already pick the bucket). 0 is kept for empty buckets.
    static uint8_t TagOf(uint64_t hash)
    {
        const uint8_t tag = static_cast<uint8_t>((hash * 0x9E3779B97F4A7C15ull) >> 56);
        return static_cast<uint8_t>(tag | (tag == kEmptyTag));
    }

    // Bit i set when the tag at tags[i] is tag, for the kTagWindow tags from tags.
    static uint32_t TagMatches(const uint8_t* tags, uint8_t tag)
    {
#if defined(__SSE2__)
        const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tags));
        // Broadcast through a 32-bit register: the byte form makes some
        // compilers store the byte and reload it as a word, which stalls.
        const __m128i wanted = _mm_set1_epi32(static_cast<int>(tag * 0x01010101u));
        return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(window, wanted)));
#else
        uint32_t matches = 0;
        for (uint32_t i = 0; i < kTagWindow; ++i) {
            matches |= uint32_t(tags[i] == tag) << i;
        }
        return matches;
#endif
    }

    // Sets a bucket's distance and tag, and the tag's copies past the last bucket.
    static void SetBucketIn(uint8_t* bdis, uint8_t* tags, uint64_t buckets, uint64_t b, uint32_t distance, uint8_t tag)
    {
        bdis[b] = static_cast<uint8_t>(distance);
        tags[b] = tag;
        for (uint64_t copy = buckets + b; copy < buckets + kTagWindow - 1; copy += buckets) {
            tags[copy] = tag;
        }
    }

    void SetBucket(uint64_t b, uint32_t distance, uint8_t tag)
    {
        SetBucketIn(m_bdis.get(), m_tags, m_numBuckets, b, distance, tag);
        m_maxDistance = std::max(m_maxDistance, distance);
    }

    void SetEmpty(uint64_t b)
    {
        SetBucketIn(m_bdis.get(), m_tags, m_numBuckets, b, emptyBdiValue, kEmptyTag);
    }

private:
    // One allocation: bucketCount distance bytes (all emptyBdiValue), then
    // bucketCount tags and kTagWindow - 1 copies of the first ones, so a
    // window starting at any bucket is read without wrapping (all kEmptyTag).
    static std::unique_ptr<uint8_t[]> MakeEmptyMeta(uint64_t bucketCount)
    {
        std::unique_ptr<uint8_t[]> meta(new uint8_t[2 * bucketCount + kTagWindow - 1]);
        std::memset(meta.get(), emptyBdiValue, bucketCount);
        std::memset(meta.get() + bucketCount, kEmptyTag, bucketCount + kTagWindow - 1);
        return meta;
    }

    static constexpr uint64_t kOverflowGrowthFactor = 64;
    static constexpr uint64_t kOverflowGrowthFloor = 1024;

    uint64_t Next(uint64_t b) const
    {
        return b + 1 == m_numBuckets ? 0 : b + 1;
    }
    uint64_t Previous(uint64_t b) const
    {
        return b == 0 ? m_numBuckets - 1 : b - 1;
    }

    bool PointsIntoElements(const Element* element) const
    {
        const std::less<const Element*> before;
        return m_numBuckets > 0 && !before(element, m_elements.get()) &&
               before(element, m_elements.get() + m_numBuckets);
    }

    static uint64_t FloatToCount(float value)
    {
        return value >= 1.8e19f ? ~uint64_t(0) : static_cast<uint64_t>(value);
    }

    // The smaller of the bucket count and floor(buckets * maxLoadFactor) in single precision.
    static uint64_t EntryLimitFor(uint64_t buckets, float maxLoadFactor)
    {
        return std::min(buckets, FloatToCount(std::floor(static_cast<float>(buckets) * maxLoadFactor)));
    }

    void SetBucketCount(uint64_t buckets)
    {
        m_numBuckets = buckets;
        m_entryLimit = EntryLimitFor(buckets, m_maxLoadFactor);
        m_modMultiplier = MakeFastModMultiplierRH(buckets);
        m_modMultiplier32 = buckets <= 0xffffffffu ? MakeFastMod32MultiplierRH(static_cast<uint32_t>(buckets)) : 0;
    }

    uint64_t LargerCountForOverflow(uint64_t buckets) const
    {
        const uint64_t larger = HashBucketCountAboveRH(buckets);
        const uint64_t cap = std::max(kOverflowGrowthFloor, (m_numEntries + 1) * kOverflowGrowthFactor);
        if (larger == 0 || larger > cap) {
            throw std::length_error("HashTableRH: too many keys share one hash");
        }
        return larger;
    }

    // Places every element into a table of bucketCount buckets, in old bucket
    // order, exactly as inserting them one by one would. Plans the layout on
    // indices first, so the table is untouched when an element would need a
    // probe distance of 255 (returns false) or an allocation fails (throws).
    bool TryRehash(uint64_t bucketCount)
    {
        std::unique_ptr<uint8_t[]> meta = MakeEmptyMeta(bucketCount);
        uint8_t* const bdis = meta.get();
        std::unique_ptr<uint64_t[]> sources(new uint64_t[m_numEntries > 0 ? bucketCount : 0]);
        const FastModMultiplierRH multiplier = MakeFastModMultiplierRH(bucketCount);
        const uint64_t multiplier32 =
            bucketCount <= 0xffffffffu ? MakeFastMod32MultiplierRH(static_cast<uint32_t>(bucketCount)) : 0;
        const auto home = [&](uint64_t hash) {
            return (hash >> 32) == 0 && multiplier32 != 0
                       ? FastMod32RH(static_cast<uint32_t>(hash), multiplier32, static_cast<uint32_t>(bucketCount))
                       : FastModRH(hash, multiplier, bucketCount);
        };
        const auto next = [bucketCount](uint64_t b) { return b + 1 == bucketCount ? 0 : b + 1; };
        const auto previous = [bucketCount](uint64_t b) { return b == 0 ? bucketCount - 1 : b - 1; };

        for (uint64_t old = 0; old < m_numBuckets; ++old) {
            if (m_bdis[old] == emptyBdiValue) {
                continue;
            }
            uint64_t b = home(HashOf(m_elements[old]));
            uint32_t d = 0;
            // Keys are distinct here, so only the distances decide.
            while (bdis[b] != emptyBdiValue && bdis[b] >= d) {
                b = next(b);
                if (++d == emptyBdiValue) {
                    return false;
                }
            }
            if (bdis[b] != emptyBdiValue) {
                uint64_t opening = b;
                do {
                    if (bdis[opening] == emptyBdiValue - 1) {
                        return false;
                    }
                    opening = next(opening);
                } while (bdis[opening] != emptyBdiValue);
                while (opening != b) {
                    const uint64_t prior = previous(opening);
                    sources[opening] = sources[prior];
                    bdis[opening] = static_cast<uint8_t>(bdis[prior] + 1);
                    opening = prior;
                }
            }
            bdis[b] = static_cast<uint8_t>(d);
            sources[b] = old;
        }

        std::unique_ptr<Element[]> elements(new Element[bucketCount]());
        uint8_t* const tags = bdis + bucketCount;
        uint32_t maxDistance = 0;
        for (uint64_t b = 0; b < bucketCount; ++b) {
            if (bdis[b] != emptyBdiValue) {
                elements[b] = std::move(m_elements[sources[b]]);
                // The tag is the hash's alone, so it travels with the element.
                SetBucketIn(bdis, tags, bucketCount, b, bdis[b], m_tags[sources[b]]);
                maxDistance = std::max<uint32_t>(maxDistance, bdis[b]);
            }
        }
        m_bdis = std::move(meta);
        m_tags = tags;
        m_elements = std::move(elements);
        m_maxDistance = maxDistance;
        SetBucketCount(bucketCount);
        return true;
    }

    // A bucket index and its container. Constructed at an index, it skips
    // forward to the first occupied bucket or to the end (bucket_count()).
    template <bool kConst>
    class IteratorRH
    {
        using Table = std::conditional_t<kConst, const HashTableRH, HashTableRH>;

    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Element;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<kConst, const Element&, Element&>;
        using pointer = std::conditional_t<kConst, const Element*, Element*>;

        IteratorRH() = default;

        IteratorRH(uint64_t index, Table* table) : m_table(table), m_index(index)
        {
            ZOV_CONTAINER_CHECK(index <= table->m_numBuckets, kConst ? "const_iterator" : "iterator",
                                "i_ <= map_->numBuckets");
            SkipEmpty();
        }

        // At a bucket known to be occupied.
        IteratorRH(uint64_t index, Table* table, OccupiedTag) : m_table(table), m_index(index) {}

        template <bool kOtherConst>
        requires(kConst && !kOtherConst) IteratorRH(const IteratorRH<kOtherConst>& other)
            : m_table(other.m_table), m_index(other.m_index)
        {
        }

        reference operator*() const { return m_table->m_elements[m_index]; }
        pointer operator->() const { return &m_table->m_elements[m_index]; }

        IteratorRH& operator++()
        {
            step();
            return *this;
        }

        IteratorRH operator++(int)
        {
            IteratorRH before = *this;
            step();
            return before;
        }

        // Iterators compare only within one container.
        friend bool operator==(const IteratorRH& lhs, const IteratorRH& rhs)
        {
            ZOV_CONTAINER_CHECK(lhs.m_table == rhs.m_table, "operator==", "map == rhs.map");
            return lhs.m_index == rhs.m_index;
        }

        // The bucket this iterator stands at (bucket_count() at the end).
        uint64_t bucket() const { return m_index; }

    private:
        friend class HashTableRH;
        template <bool>
        friend class IteratorRH;

        void step()
        {
            ZOV_CONTAINER_CHECK(m_index < m_table->m_numBuckets, "step", "i < map->numBuckets");
            ++m_index;
            SkipEmpty();
        }

        void SkipEmpty()
        {
            while (m_index < m_table->m_numBuckets && m_table->m_bdis[m_index] == emptyBdiValue) {
                ++m_index;
            }
        }

        Table* m_table = nullptr;
        uint64_t m_index = 0;
    };
};

} // namespace zov
