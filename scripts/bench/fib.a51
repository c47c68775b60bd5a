; Hand-written 8051 assembly of the kernel of the C file beside it, with
; the same result in DPTR when `done` is reached.  The benchmark counts the
; code bytes from `kernel` to `kernel_end` and the cycles from the call of
; `kernel` to `done`.
; Recursive Fibonacci: fib(10) = 55.
	CSEG	AT	0
	LJMP	start
start:	MOV	SP,#07H
	LCALL	kernel
done:	SJMP	done

kernel:	MOV	R7,#10
	LCALL	fib
	MOV	DPL,R4
	MOV	DPH,R5
	RET
; fib(R7) in R5:R4; R7 is kept.
fib:	MOV	A,R7
	CLR	C
	SUBB	A,#2
	JNC	frec
	MOV	A,R7			; n < 2: n
	MOV	R4,A
	MOV	R5,#0
	RET
frec:	PUSH	AR7
	DEC	R7
	LCALL	fib			; fib(n-1)
	PUSH	AR4
	PUSH	AR5
	DEC	R7
	LCALL	fib			; fib(n-2)
	POP	AR3
	POP	AR2
	MOV	A,R4
	ADD	A,R2
	MOV	R4,A
	MOV	A,R5
	ADDC	A,R3
	MOV	R5,A
	POP	AR7
	RET
kernel_end:
	END
