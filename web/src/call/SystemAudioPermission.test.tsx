import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { SystemAudioPermission } from "@/call/SystemAudioPermission";
import { recordConsole } from "@test/consoleLog";
import { fakeHostPerTest } from "@test/fakeHostPerTest";

const host = fakeHostPerTest();
const logged = recordConsole();

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

/** Lets the host's answers and the view's timers run for this long. */
const pass = (milliseconds: number) => act(() => vi.advanceTimersByTimeAsync(milliseconds));

function statusBox() {
  return document.querySelector("[data-status]");
}

/** The view after its first check found no access, with the callbacks it was given. */
async function deniedView() {
  const onPermissionGranted = vi.fn();
  const onPermissionDenied = vi.fn();
  host().answer("check_system_audio_access", false).answer("request_system_audio_access", null);
  render(
    <SystemAudioPermission
      onPermissionGranted={onPermissionGranted}
      onPermissionDenied={onPermissionDenied}
    />,
  );
  await pass(0);
  expect(statusBox()?.getAttribute("data-status")).toBe("denied");
  return { onPermissionGranted, onPermissionDenied };
}

describe("SystemAudioPermission", () => {
  it("starts the call half a second after the first check finds access, once", async () => {
    host().answer("check_system_audio_access", true);
    const onPermissionGranted = vi.fn();
    render(<SystemAudioPermission onPermissionGranted={onPermissionGranted} onPermissionDenied={vi.fn()} />);
    expect(screen.getByText("Checking Permissions")).toBeInTheDocument();
    expect(screen.getByText("Verifying system audio access...")).toBeInTheDocument();
    await pass(0);
    expect(screen.getByText("Permission Granted")).toBeInTheDocument();
    expect(screen.getByText("Starting capture...")).toBeInTheDocument();
    await pass(499);
    expect(onPermissionGranted).not.toHaveBeenCalled();
    await pass(1);
    expect(onPermissionGranted).toHaveBeenCalledTimes(1);
  });

  it("asks for access when the check fails, and shows the manual steps on demand", async () => {
    host().fail("check_system_audio_access", "no sound server");
    const onPermissionDenied = vi.fn();
    render(<SystemAudioPermission onPermissionGranted={vi.fn()} onPermissionDenied={onPermissionDenied} />);
    await pass(0);
    expect(logged("error")).toEqual(["Permission check failed:"]);
    expect(onPermissionDenied).toHaveBeenCalledTimes(1);
    expect(screen.getByText("Permission Required")).toBeInTheDocument();
    expect(screen.getByText("Grant access to capture system audio")).toBeInTheDocument();
    expect(screen.queryByText("Enable Talvo")).not.toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Manual setup" }));
    expect([...document.querySelectorAll("ol li")].map((step) => step.textContent)).toEqual([
      "Open System Settings",
      "Go to Privacy & Security",
      "Select Screen & System Audio Recording",
      "Enable Talvo",
    ]);
  });

  it("polls every second after the request and gives up after the 20th negative poll", async () => {
    const { onPermissionGranted, onPermissionDenied } = await deniedView();
    fireEvent.click(screen.getByRole("button", { name: "Grant Permission" }));
    await pass(0);
    expect(screen.getByText("Waiting for Permission")).toBeInTheDocument();
    expect(screen.getByText("Enable Talvo in System Settings (0/20)")).toBeInTheDocument();
    const checksBefore = host().callsOf("check_system_audio_access").length;

    await pass(1000);
    expect(screen.getByText("Enable Talvo in System Settings (1/20)")).toBeInTheDocument();
    await pass(18_000);
    expect(screen.getByText("Enable Talvo in System Settings (19/20)")).toBeInTheDocument();
    expect(onPermissionDenied).toHaveBeenCalledTimes(1);
    await pass(1000);
    expect(screen.getByText("Permission Required")).toBeInTheDocument();
    expect(onPermissionDenied).toHaveBeenCalledTimes(2);

    await pass(10_000);
    expect(host().callsOf("check_system_audio_access").length - checksBefore).toBe(20);
    expect(onPermissionGranted).not.toHaveBeenCalled();
  });

  it("starts the call 7.5 s after the request when the 7th poll sees access, past a failed poll", async () => {
    const { onPermissionGranted } = await deniedView();
    let polls = 0;
    host().answer("check_system_audio_access", () => {
      polls += 1;
      if (polls === 3) throw new Error("busy");
      return polls >= 7;
    });
    fireEvent.click(screen.getByRole("button", { name: "Grant Permission" }));
    await pass(7000);
    expect(logged("error")).toEqual(["Permission poll failed:"]);
    expect(screen.getByText("Permission Granted")).toBeInTheDocument();
    await pass(499);
    expect(onPermissionGranted).not.toHaveBeenCalled();
    await pass(1);
    expect(onPermissionGranted).toHaveBeenCalledTimes(1);
    await pass(5000);
    expect(polls).toBe(7);
  });

  it("falls back to the request button when the request fails, and counts from 0 on the next one", async () => {
    const { onPermissionDenied } = await deniedView();
    host().fail("request_system_audio_access", "refused");
    fireEvent.click(screen.getByRole("button", { name: "Grant Permission" }));
    await pass(0);
    expect(logged("error")).toEqual(["Permission request failed:"]);
    expect(onPermissionDenied).toHaveBeenCalledTimes(2);
    await pass(3000);
    expect(screen.getByText("Permission Required")).toBeInTheDocument();

    host().answer("request_system_audio_access", null);
    fireEvent.click(screen.getByRole("button", { name: "Grant Permission" }));
    await pass(2000);
    expect(screen.getByText("Enable Talvo in System Settings (2/20)")).toBeInTheDocument();
  });

  it("checks at once on Check Now while the poll goes on", async () => {
    const { onPermissionGranted } = await deniedView();
    fireEvent.click(screen.getByRole("button", { name: "Grant Permission" }));
    await pass(1500);
    host().answer("check_system_audio_access", true);
    fireEvent.click(screen.getByRole("button", { name: "Check Now" }));
    await pass(0);
    expect(screen.getByText("Permission Granted")).toBeInTheDocument();
    await pass(3000);
    // The poll that follows sees access too, but the call starts only once.
    expect(onPermissionGranted).toHaveBeenCalledTimes(1);
  });
});
