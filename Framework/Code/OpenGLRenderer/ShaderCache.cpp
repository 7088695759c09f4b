/*
 * Shares linked programs through one function-local map of shared pointers, keyed by the two file
 * names and the defines. GetShader looks a key up and builds on a miss; PurgeShaderCache later
 * goes by the reference counts to find entries held by nobody else.
 */
#include "ShaderCache.h"

#include "OGLShader.h"

#include <boost/container_hash/hash.hpp>

#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zov {

namespace {

using ShaderMap = std::unordered_map<ShaderKey, std::shared_ptr<OGLShader>, ShaderKeyHash>;

ShaderMap& LoadedShaders()
{
    static ShaderMap cache;
    return cache;
}

} // namespace

ShaderKey::ShaderKey(std::string vertex, std::string fragment, std::string defineLines)
    : vertexFile(std::move(vertex)), fragmentFile(std::move(fragment)), defines(std::move(defineLines))
{
    const std::hash<std::string> hashText;
    // The hash is computed once here and only read afterwards, so changing a string of a finished
    // key would leave it filed under a stale hash.
    boost::hash_combine(hash, hashText(vertexFile));
    boost::hash_combine(hash, hashText(fragmentFile));
    boost::hash_combine(hash, hashText(defines));
}

std::shared_ptr<OGLShader> GetShader(const std::string& vertexFile, const std::string& fragmentFile,
                                     const std::string& defines)
{
    ShaderKey key(vertexFile, fragmentFile, defines);
    ShaderMap& cache = LoadedShaders();
    const auto found = cache.find(key);
    if (found != cache.end()) {
        return found->second;
    }
    auto shader = std::make_shared<OGLShader>(vertexFile, fragmentFile, defines);
    if (shader->IsLinked()) {
        cache.emplace(std::move(key), shader);
    }
    return shader;
}

void PurgeShaderCache()
{
    ShaderMap& cache = LoadedShaders();
    std::vector<ShaderKey> unused;
    for (const auto& [key, shader] : cache) {
        if (shader.use_count() == 1) {
            // Keys are copied and erased after the loop, because erasing the current entry here
            // would invalidate the loop's iterator.
            unused.push_back(key);
        }
    }
    for (const ShaderKey& key : unused) {
        cache.erase(key);
    }
}

size_t GetShaderCacheSize()
{
    return LoadedShaders().size();
}

} // namespace zov
