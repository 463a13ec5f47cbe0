"""The soak's own copy of the installed layout: X/bin/QuorvelPlayer, X/Movie, X/Errors."""

import os
import pwd
import grp
import shutil

from player import PLAYER_USER, run_as_player_user


class Tree:
    def __init__(self, root, program):
        self.root = os.path.join(root, "X")
        self.program = os.path.join(self.root, "bin", "QuorvelPlayer")
        self.movie = os.path.join(self.root, "Movie")
        self.errors = os.path.join(self.root, "Errors")
        if run_as_player_user():
            user, group = PLAYER_USER
            self.owner = (pwd.getpwnam(user).pw_uid, grp.getgrnam(group).gr_gid)
        else:
            self.owner = (os.getuid(), os.getgid())
        os.makedirs(root)
        for folder in (os.path.dirname(root), root):  # the player's user must reach its folder
            os.chmod(folder, 0o755)
        os.makedirs(os.path.dirname(self.program))
        shutil.copy2(program, self.program)
        # Beside it as installed: the line table its crash reports read, and the debug
        # information that gdb finds through the program's debug link.
        for companion in (".lines", ".debug"):
            if os.path.exists(program + companion):
                shutil.copy2(program + companion, self.program + companion)
        os.chown(self.root, *self.owner)
        os.makedirs(self.movie)

    def own_movie(self):
        """The player may also make the folder itself; either way it belongs to its user."""
        os.chown(self.movie, *self.owner)
