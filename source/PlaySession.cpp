/*
 * Holds the one session object that all callers share by reference.
 */
#include "PlaySession.h"

PlaySession& playSession() {
    static PlaySession session;
    return session;
}
