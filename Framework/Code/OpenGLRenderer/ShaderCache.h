#pragma once

#include <cstddef>
#include <memory>
#include <string>

// The process-wide cache that shares one compiled program among all effects
// asking for the same shader files and defines. Main thread only, no lock.

namespace zov {

class OGLShader;

struct ShaderKey
{
    std::string vertexFile;
    std::string fragmentFile;
    std::string defines;
    size_t hash = 0; // of the three strings, in that order

    ShaderKey(std::string vertex, std::string fragment, std::string defineLines);

    friend bool operator==(const ShaderKey& a, const ShaderKey& b)
    {
        return a.vertexFile == b.vertexFile && a.fragmentFile == b.fragmentFile && a.defines == b.defines;
    }
};

struct ShaderKeyHash
{
    size_t operator()(const ShaderKey& key) const { return key.hash; }
};

// The cached program of the key, built on first request. A program that does
// not build is returned (not linked, with its log) but not kept, so the next
// request tries again.
std::shared_ptr<OGLShader> GetShader(const std::string& vertexFile, const std::string& fragmentFile,
                                     const std::string& defines);

// Drops every program that only the cache still holds.
void PurgeShaderCache();

size_t GetShaderCacheSize();

} // namespace zov
