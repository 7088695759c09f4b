#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zov {

// Text put in front of every shader source: GLSL 1.20, the precision words
// defined away, and ZOV_USE_OPENGL. Built once.
const std::string& GetShaderPreamble();
// Folder of the shader files in the bundle ("Shaders").
const std::string& GetShaderFolder();

// Reads a shader file through the file layer and compiles preamble + defines
// + file text into a new shader object of the GL type (its name goes to
// shaderOut). False, creating nothing, for a missing or empty file; false
// with the object made and the compiler's log in log (when given) for a
// compile error.
bool CompileShaderFile(uint32_t& shaderOut, uint32_t type, const std::string& path, const std::string& defines,
                       std::string* log = nullptr);

// A linked GLSL program built from two files of the shader folder plus extra
// #define lines, with the locations of its active attributes and uniforms.
// An array is known by its bare name ("u_offsets" for "u_offsets[0]").
//
// Construction never throws for bad content: a missing file or a compile or
// link error leaves IsLinked() false, is written to the log with the GL's own
// message, and is kept in GetBuildLog(). Create, use and destroy on the main
// thread while the GL context exists; share through GetShader.
class OGLShader
{
public:
    OGLShader(const std::string& vertexFile, const std::string& fragmentFile, const std::string& defines);
    virtual ~OGLShader();

    OGLShader(const OGLShader&) = delete;
    OGLShader& operator=(const OGLShader&) = delete;

    // Makes the program current; nothing when it did not link.
    void Use() const;

    // Uploads a uniform of this program unless it already holds exactly these
    // values; nothing for location -1. The program must be current. Only for
    // uniforms that are never set another way, or the cached copy goes stale.
    void SetUniformMatrix4(int location, const float* values);
    void SetUniformInt(int location, int value);
    // count vectors of components (1 to 4) floats: glUniform1fv .. glUniform4fv.
    void SetUniformFloats(int location, int components, int count, const float* values);

    // -1 when the program has no active variable of that name.
    int GetAttributeLocation(const std::string& name) const;
    int GetUniformLocation(const std::string& name) const;

    // GL info logs; empty when there is none.
    static std::string GetShaderLog(uint32_t shader);
    std::string GetProgramLog() const;

    // Links, validates and, on success, frees the shader objects.
    bool Link();

    bool IsLinked() const { return m_linked; }
    uint32_t GetProgram() const { return m_program; }
    // Why the build failed: missing files and the compiler or linker log.
    // Empty after a clean build.
    const std::string& GetBuildLog() const { return m_buildLog; }

protected:
    std::map<std::string, int> m_attributes;
    std::map<std::string, int> m_uniforms;
    uint32_t m_program = 0;
    uint32_t m_vertexShader = 0;
    uint32_t m_fragmentShader = 0;
    bool m_linked = false;

private:
    // Last values uploaded per location, valid while the GL state cache's
    // generation is the one recorded (a new context or ForgetGLState drops them).
    struct UniformValue
    {
        int location = -1;
        size_t size = 0;
        unsigned char bytes[16 * sizeof(float)] = {};
    };

    void RecordActiveVariables();
    // Records the value; true when it differs from the cached one (always for
    // a value larger than UniformValue holds).
    bool StoreUniform(int location, const void* bytes, size_t size);

    std::vector<UniformValue> m_uniformValues;
    uint64_t m_uniformGeneration = 0;

    std::string m_buildLog;
};

} // namespace zov
