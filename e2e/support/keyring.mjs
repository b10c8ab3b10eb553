// A private D-Bus session bus with an unlocked GNOME Keyring on it, for one run of the program: it keeps
// secrets only in a Secret Service, never in its own files. The keyring daemon leaves with its bus.
import { execFileSync } from "node:child_process";
import { mkdirSync } from "node:fs";
import { join } from "node:path";

/** Starts both under `home`; answers the bus address for the program and how to stop them. */
export function startSessionKeyring(home) {
    const runtime = join(home, "runtime");
    mkdirSync(runtime, { recursive: true, mode: 0o700 });
    const env = {
        ...process.env,
        HOME: home,
        XDG_RUNTIME_DIR: runtime,
        XDG_DATA_HOME: join(home, "data"),
    };
    const [address, pid] = execFileSync(
        "dbus-daemon",
        ["--session", "--fork", "--print-address=1", "--print-pid=1"],
        { env, encoding: "utf8", timeout: 10000 },
    )
        .trim()
        .split("\n");
    execFileSync(
        "gnome-keyring-daemon",
        ["--unlock", "--components=secrets", "--daemonize"],
        {
            env: { ...env, DBUS_SESSION_BUS_ADDRESS: address },
            input: "e2e-keyring-password",
            stdio: ["pipe", "ignore", "ignore"],
            timeout: 10000,
        },
    );
    return {
        address,
        stop() {
            try {
                process.kill(Number(pid), "SIGTERM");
            } catch {
                // Gone already.
            }
        },
    };
}
