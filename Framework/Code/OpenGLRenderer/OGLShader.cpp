/*
 * Builds a GLSL program from two files and then filters the uniform uploads sent to it. The
 * constructor compiles the vertex file, then the fragment file, links them and records the active
 * variables in two maps from name to location; a failure skips the compile and link steps that
 * remain. Callers then look up locations by name, make the program current with Use and set
 * uniforms by location. The setters pass through StoreUniform, which remembers the last values and
 * drops them when the GL state generation changes.
 */
#include "OGLShader.h"

#include "Assert.h"
#include "FileHandler.h"
#include "GLStateCache.h"
#include "LogHandler.h"
#include "Paths.h"
#include "RenderCounters.h"

#include <GL/glew.h>

#include <cstring>
#include <sstream>
#include <vector>

namespace zov {

namespace {

void ReportBuildFailure(const std::string& vertexFile, const std::string& fragmentFile, const std::string& log)
{
    std::ostringstream message;
    message << "Shader program " << vertexFile << " + " << fragmentFile << " failed to build: " << log;
    LogMessage(0, static_cast<LogHandler::LevelType>(3), message, __FILE__, __LINE__, "", "Render");
}

std::string BareName(const char* name)
{
    std::string text(name);
    const size_t bracket = text.find('[');
    if (bracket != std::string::npos) {
        text.resize(bracket);
    }
    return text;
}

} // namespace

const std::string& GetShaderPreamble()
{
    // The precision words come from OpenGL ES; defined as nothing, they let the same shader text
    // compile as desktop GLSL 1.20.
    static const std::string kPreamble = "#version 120 \n"
                                         "#define lowp \n"
                                         "#define mediump \n"
                                         "#define highp \n"
                                         "#define ZOV_USE_OPENGL \n";
    return kPreamble;
}

const std::string& GetShaderFolder()
{
    static const std::string kFolder = "Shaders";
    return kFolder;
}

bool CompileShaderFile(uint32_t& shaderOut, uint32_t type, const std::string& path, const std::string& defines,
                       std::string* log)
{
    std::string text;
    if (FileHandler::ReadTextFile(path, text) == 0) {
        if (log != nullptr) {
            *log += "missing or empty file " + path + "\n";
        }
        return false;
    }
    // GLSL wants #version ahead of everything else, so the preamble leads. The file text follows
    // the defines directly, so these must end in a line feed of their own.
    const std::string source = GetShaderPreamble() + defines + text;
    const GLchar* sourceText = source.c_str();
    // The name is handed out before compiling, so after a compile error the object still exists
    // and the caller has to delete it, as the OGLShader destructor does.
    shaderOut = glCreateShader(type);
    glShaderSource(shaderOut, 1, &sourceText, nullptr);
    glCompileShader(shaderOut);
    GLint status = GL_FALSE;
    glGetShaderiv(shaderOut, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE && log != nullptr) {
        *log += path + ": " + OGLShader::GetShaderLog(shaderOut) + "\n";
    }
    return status == GL_TRUE;
}

OGLShader::OGLShader(const std::string& vertexFile, const std::string& fragmentFile, const std::string& defines)
{
    m_program = glCreateProgram();
    const std::string vertexPath = JoinPath(GetShaderFolder(), vertexFile);
    bool compiled = CompileShaderFile(m_vertexShader, GL_VERTEX_SHADER, vertexPath, defines, &m_buildLog);
    if (compiled) {
        const std::string fragmentPath = JoinPath(GetShaderFolder(), fragmentFile);
        compiled = CompileShaderFile(m_fragmentShader, GL_FRAGMENT_SHADER, fragmentPath, defines, &m_buildLog);
    }
    // A name of 0 means the file was missing or empty or, for the fragment shader, that the vertex
    // shader had already failed. A shader with a compile error does have a name and is attached,
    // but Link is then not called.
    if (m_vertexShader != 0) {
        glAttachShader(m_program, m_vertexShader);
    }
    if (m_fragmentShader != 0) {
        glAttachShader(m_program, m_fragmentShader);
    }
    m_linked = compiled && Link();
    if (!m_linked) {
        ReportBuildFailure(vertexFile, fragmentFile, m_buildLog);
        return;
    }
    RecordActiveVariables();
}

OGLShader::~OGLShader()
{
    // Shaders first: after a link they are only flagged for deletion and their
    // names stay valid until the program goes.
    if (m_vertexShader != 0) {
        glDeleteShader(m_vertexShader);
    }
    if (m_fragmentShader != 0) {
        glDeleteShader(m_fragmentShader);
    }
    if (m_program != 0) {
        // The GL may give a deleted program's name to a new program, so the state cache is told
        // before the name is released.
        ForgetProgram(m_program);
        glDeleteProgram(m_program);
    }
}

void OGLShader::RecordActiveVariables()
{
    GLint count = 0;
    GLint longest = 0;
    glGetProgramiv(m_program, GL_ACTIVE_ATTRIBUTES, &count);
    glGetProgramiv(m_program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &longest);
    // The GL's length already counts the terminating null; the extra element keeps the buffer from
    // being empty when there are no active attributes and longest is 0.
    std::vector<GLchar> name(static_cast<size_t>(longest) + 1);
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        name[0] = '\0';
        glGetActiveAttrib(m_program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), nullptr, &size, &type,
                          name.data());
        // The loop index is not a location, so the location is asked for with the full reported
        // name; only the map key loses its bracket. Built-in gl_ variables give -1 here.
        m_attributes[BareName(name.data())] = glGetAttribLocation(m_program, name.data());
    }

    glGetProgramiv(m_program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(m_program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    name.assign(static_cast<size_t>(longest) + 1, '\0');
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        name[0] = '\0';
        glGetActiveUniform(m_program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), nullptr, &size, &type,
                           name.data());
        m_uniforms[BareName(name.data())] = glGetUniformLocation(m_program, name.data());
    }
}

void OGLShader::Use() const
{
    if (m_linked && UseProgram(m_program)) {
        CountStateChange();
    }
}

// Searches the entries in order for the location. The same size and bytes give false, and the
// setter then skips its GL call; otherwise the entry is overwritten or added and the setter must
// upload.
bool OGLShader::StoreUniform(int location, const void* bytes, size_t size)
{
    const uint64_t generation = GetGLStateGeneration();
    // Under a new generation the remembered values may no longer match what the GL holds, so all
    // of them go and each uniform is uploaded again when next set.
    if (m_uniformGeneration != generation) {
        m_uniformValues.clear();
        m_uniformGeneration = generation;
    }
    // Larger values are not remembered and upload on each call. Eight two-component vectors take 8
    // * 2 * 4 = 64 bytes and still fit; nine take 72 and do not.
    if (size > sizeof(UniformValue::bytes)) {
        return true;
    }
    for (UniformValue& value : m_uniformValues) {
        if (value.location == location) {
            // Bytes are compared rather than numbers, so 0.0f and -0.0f count as different and
            // cause an upload.
            if (value.size == size && std::memcmp(value.bytes, bytes, size) == 0) {
                return false;
            }
            value.size = size;
            std::memcpy(value.bytes, bytes, size);
            return true;
        }
    }
    UniformValue value;
    value.location = location;
    value.size = size;
    std::memcpy(value.bytes, bytes, size);
    m_uniformValues.push_back(value);
    return true;
}

void OGLShader::SetUniformMatrix4(int location, const float* values)
{
    // The location is tested first, so -1 never gets an entry in the remembered values.
    if (location >= 0 && StoreUniform(location, values, 16 * sizeof(float))) {
        CountStateCall();
        // GL_FALSE sends the 16 floats in memory order, so elements 12 to 15 become the fourth
        // column of the shader's matrix.
        glUniformMatrix4fv(location, 1, GL_FALSE, values);
    }
}

void OGLShader::SetUniformInt(int location, int value)
{
    if (location >= 0 && StoreUniform(location, &value, sizeof(value))) {
        CountStateCall();
        glUniform1i(location, value);
    }
}

void OGLShader::SetUniformFloats(int location, int components, int count, const float* values)
{
    if (!ASSERT_PROGRAMMER(components >= 1 && components <= 4,
                           "Uniform vectors have 1 to 4 components, not " << components)) {
        return;
    }
    // The count is tested before the casts, because a negative one would turn into a huge size_t.
    if (location < 0 || count <= 0 ||
        !StoreUniform(location, values, static_cast<size_t>(components) * static_cast<size_t>(count) * sizeof(float))) {
        return;
    }
    CountStateCall();
    switch (components) {
    case 1:
        glUniform1fv(location, count, values);
        break;
    case 2:
        glUniform2fv(location, count, values);
        break;
    case 3:
        glUniform3fv(location, count, values);
        break;
    // Only 4 gets here, since the check at the top returns for anything outside 1 to 4.
    default:
        glUniform4fv(location, count, values);
        break;
    }
}

int OGLShader::GetAttributeLocation(const std::string& name) const
{
    const auto found = m_attributes.find(name);
    return found == m_attributes.end() ? -1 : found->second;
}

int OGLShader::GetUniformLocation(const std::string& name) const
{
    // A uniform the GLSL compiler dropped as unused is absent from the map; the -1 it gives makes
    // the setters do nothing.
    const auto found = m_uniforms.find(name);
    return found == m_uniforms.end() ? -1 : found->second;
}

std::string OGLShader::GetShaderLog(uint32_t shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) {
        return std::string();
    }
    // Zero-filled and one longer than the GL's length, so the text ends in a null however much is
    // written.
    std::vector<GLchar> text(static_cast<size_t>(length) + 1, '\0');
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    return std::string(text.data());
}

std::string OGLShader::GetProgramLog() const
{
    GLint length = 0;
    glGetProgramiv(m_program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) {
        return std::string();
    }
    std::vector<GLchar> text(static_cast<size_t>(length) + 1, '\0');
    glGetProgramInfoLog(m_program, length, nullptr, text.data());
    return std::string(text.data());
}

bool OGLShader::Link()
{
    glLinkProgram(m_program);
    GLint status = GL_FALSE;
    glGetProgramiv(m_program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        m_buildLog += "link: " + GetProgramLog() + "\n";
        return false;
    }
    // Validation does not affect the result: its status is not read, and the program already
    // counts as linked.
    glValidateProgram(m_program);
    // The GL frees the shader objects with the program; the names stay recorded.
    glDeleteShader(m_vertexShader);
    glDeleteShader(m_fragmentShader);
    return true;
}

} // namespace zov
