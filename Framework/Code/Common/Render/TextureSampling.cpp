/*
 * Keeps one default sampling for the whole program behind a mutex and merges it with the sampling
 * of single textures. Readers get a copy, so a later change does not reach samplings already
 * handed out.
 */
#include "TextureSampling.h"

#include <boost/container_hash/hash.hpp>

#include <mutex>

namespace zov {

namespace {

struct DefaultSampling
{
    std::mutex mutex;
    TextureSampling sampling;
};

DefaultSampling& Default()
{
    static DefaultSampling instance;
    return instance;
}

} // namespace

std::size_t HashTextureSampling(const TextureSampling& sampling)
{
    // The combining depends on order, so swapping the values of wrapU and wrapV generally changes
    // the hash.
    std::size_t seed = 0;
    boost::hash_combine(seed, sampling.filter);
    boost::hash_combine(seed, sampling.mipmap);
    boost::hash_combine(seed, sampling.wrapU);
    boost::hash_combine(seed, sampling.wrapV);
    boost::hash_combine(seed, boost::hash<float>()(sampling.lodBias));
    boost::hash_combine(seed, boost::hash<float>()(sampling.maxLod));
    return seed;
}

void SetDefaultTextureSampling(const TextureSampling& sampling)
{
    DefaultSampling& current = Default();
    std::lock_guard<std::mutex> lock(current.mutex);
    current.sampling = sampling;
}

TextureSampling GetDefaultTextureSampling()
{
    DefaultSampling& current = Default();
    std::lock_guard<std::mutex> lock(current.mutex);
    // The copy is made before the lock is released.
    return current.sampling;
}

TextureSampling WithDefaultTextureSampling(const TextureSampling& rule)
{
    // A default of filter 1, mipmap 2 under a rule of filter 0, mipmap 0 gives filter 0, mipmap 2.
    TextureSampling sampling = GetDefaultTextureSampling();
    sampling.filter = rule.filter;
    sampling.wrapU = rule.wrapU;
    sampling.wrapV = rule.wrapV;
    return sampling;
}

} // namespace zov
