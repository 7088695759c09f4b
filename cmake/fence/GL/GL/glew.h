#error "<GL/glew.h> is private to the OpenGL renderer (Framework/Code/OpenGLRenderer)"
