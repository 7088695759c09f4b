#error "<AL/alc.h> is private to the OpenAL back end (Framework/Code/OpenAL)"
