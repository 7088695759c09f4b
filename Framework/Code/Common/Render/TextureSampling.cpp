#include "TextureSampling.h"

#include <boost/container_hash/hash.hpp>

namespace zov {

std::size_t HashTextureSampling(const TextureSampling& sampling)
{
    std::size_t seed = 0;
    boost::hash_combine(seed, sampling.filter);
    boost::hash_combine(seed, sampling.mipmap);
    boost::hash_combine(seed, sampling.wrapU);
    boost::hash_combine(seed, sampling.wrapV);
    boost::hash_combine(seed, boost::hash<float>()(sampling.lodBias));
    boost::hash_combine(seed, boost::hash<float>()(sampling.maxLod));
    return seed;
}

} // namespace zov
