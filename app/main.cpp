#include "application.h"
#include "startup.h"

int main(int argc, char **argv)
{
    quillo::platform::Application app(argc, argv);
    return quillo::run(app);
}
