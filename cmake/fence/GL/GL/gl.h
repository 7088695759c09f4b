#error "<GL/gl.h> is private to the OpenGL renderer (Framework/Code/OpenGLRenderer)"
